// The automatic patrimonial entries on a real year database: the rule
// look-up, the three- and six-line blocks, the "3731" suffix, the account
// "343103", the fallback rule, the refusals, renumbering and block deletion,
// a block written whole or not at all, its numbers taken when it is written,
// and one write at a time across workstations.
#include "TestDatabases.h"

#include "data/Udados.h"
#include "data/EsquemaAnual.h"
#include "journal/LancAutomatico.h"
#include "journal/LancAutomaticoReport.h"
#include "platform/report/Output.h"
#include "platform/report/PageList.h"

#include <QtTest>

using lancautomatico::Origem;

namespace {

// "IMP|BALCO|TITCO|DEBIT|CREDI|DISCRI" per line of kind 30, in line order.
QStringList linhas(db::Connection& c, const QString& onde = QStringLiteral("1=1"))
{
    // Each CONDIA line with IE=30 becomes one text of six fields in SEQ order. Nulls are shown as
    // "-" and other values are trimmed. The condition is pasted into the SQL, and "1=1" keeps
    // every line. For example, a heading with no account reads "1|-|SISTEMA PATRIMONIAL|-|-|-".
    QStringList r;
    db::Query q(c);
    for (q.open(QStringLiteral("SELECT * FROM CONDIA WHERE IE=30 AND %1 ORDER BY SEQ").arg(onde)); !q.eof(); q.next()) {
        auto v = [&](const char* f) {
            const QVariant x = q.field(QLatin1String(f));
            return x.isNull() ? QStringLiteral("-") : x.toString().trimmed();
        };
        r << QStringList{v("IMP"), v("BALCO"), v("TITCO"), v("DEBIT"), v("CREDI"), v("DISCRI")}.join(QLatin1Char('|'));
    }
    return r;
}

// Every movement is dated 10/03/2008 with the history "MOVIMENTO". The defaults, Oculta and
// escolha -1, fit accounts for which no origin is asked.
lancautomatico::Movimento movimento(const QString& conta, double debito, double credito, Origem origem = Origem::Oculta, int escolha = -1)
{
    lancautomatico::Movimento m;
    m.conta = conta;
    m.data = QDate(2008, 3, 10);
    m.debito = debito;
    m.credito = credito;
    m.historico = QStringLiteral("MOVIMENTO");
    m.origem = origem;
    m.escolha = escolha;
    return m;
}

} // namespace

// Each slot starts from a new installation whose year database gets nine CONPLA accounts and eight
// CONAUT rules, all inserted in init.
class TstLancAutomatico : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    std::unique_ptr<data::Tdm> m_dm;

    db::Connection& ano() { return *m_inst->year; }

    // Writes the movement through the test's Tdm. ultima is the rule from the last check, used
    // when no rule matches the side and origin.
    trabalho::Resultado salva(const lancautomatico::Movimento& m, const std::optional<lancautomatico::Regra>& ultima = std::nullopt)
    {
        return lancautomatico::salva(*m_dm, m, ultima);
    }

    // Count and sums of the older journal, as one text to compare.
    QString diario()
    {
        db::Query q(ano());
        q.open(QStringLiteral("SELECT COUNT(*) N, SUM(DEBIT) D, SUM(CREDI) C, MAX(IMP) I, MAX(AUTOMA) A FROM CONDIA"));
        QStringList r;
        for (const char* f : {"N", "D", "C", "I", "A"})
            r << QString::number(q.field(QLatin1String(f)).toDouble(), 'f', 2);
        return r.join(QLatin1Char(' '));
    }

private slots:
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        QStringList sql;
        // Each entry is the six-digit code, a space and the title. left(6) takes the code and
        // mid(7) the title, so "331101 MOVEIS" gives '331101' and 'MOVEIS'. Every account is
        // stored as D.
        for (const char* c : {"331101 MOVEIS", "343101 IMOVEIS", "343103 DEPRECIACAO", "334601 BENS", "373101 DIVIDA", "391101 VAR PATRIMONIAIS",
                              "431103 INCORPORACAO", "441104 DESPESA DEPRECIACAO", "491101 VAR ECONOMICAS"})
            sql << QStringLiteral("INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('%1', '%2', 'D')").arg(QString::fromLatin1(c).left(6), QString::fromLatin1(c).mid(7));
        // Fields are GRUPO|D_C|CONDI|BALCO|DISCRI. An empty CONDI is stored as NULL, otherwise
        // quoted. For example, "3731|D||3911|CANCELAMENTO" stores CONDI NULL and BALCO '3911'.
        for (const char* r : {"3311|D|C|391101|POR COMPRA", "3311|D|D|431103|POR DOACAO", "3731|D||3911|CANCELAMENTO", "343103|C||441104|DEPRECIACAO",
                              "334601|D|C|391101|BENS MOVEIS", "343101|D||391101|IMOVEIS", "3346|D||431103|NAO USADA", "3431|D||431103|NAO USADA"}) {
            const QStringList p = QString::fromLatin1(r).split(QLatin1Char('|'));
            sql << QStringLiteral("INSERT INTO CONAUT (GRUPO, D_C, CONDI, BALCO, DISCRI) VALUES ('%1', '%2', %3, '%4', '%5')")
                       .arg(p[0], p[1], p[2].isEmpty() ? QStringLiteral("NULL") : db::quoted(p[2]), p[3], p[4]);
        }
        // All inserts go in a single exec, joined by ';'.
        testing::exec(ano(), sql.join(QLatin1Char(';')));
        // Created only after the rules and accounts exist.
        m_dm = std::make_unique<data::Tdm>();
    }
    void cleanup()
    {
        m_dm.reset();
        m_inst.reset();
    }

    void grupoDaRegra_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("grupo");
        // 3431 and 3346 keep the whole code; any other account keeps its first four digits. The
        // trailing space in "334601 " is dropped.
        QTest::newRow("3431 inteira") << "343101" << "343101";
        QTest::newRow("3346 inteira") << "334601 " << "334601";
        QTest::newRow("quatro primeiros") << "331101" << "3311";
        QTest::newRow("3731") << "373101" << "3731";
    }
    void grupoDaRegra()
    {
        QFETCH(QString, conta);
        QFETCH(QString, grupo);
        QCOMPARE(lancautomatico::grupoDaRegra(conta), grupo);
    }

    // The whole-code rules are found for 3431 and 3346; the four-digit rows
    // of those prefixes are never used.
    void condicao_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<double>("debito");
        QTest::addColumn<double>("credito");
        QTest::addColumn<QString>("balco"); // the rule found, "" none
        QTest::addColumn<int>("origem");
        QTest::addColumn<QString>("legenda1");
        // 331101 and 334601 offer the purchase/donation/revaluation choice, while 343101 keeps the
        // origin (Mantem). A credit on 331101 finds no rule and its first caption is "Venda".
        QTest::newRow("compra de movel") << "331101" << 10.0 << 0.0 << "391101" << int(Origem::CompraDoacaoReavaliacao) << "Compra";
        QTest::newRow("334601 inteira") << "334601" << 10.0 << 0.0 << "391101" << int(Origem::CompraDoacaoReavaliacao) << "Compra";
        QTest::newRow("343101 inteira") << "343101" << 10.0 << 0.0 << "391101" << int(Origem::Mantem) << "Compra";
        QTest::newRow("lado sem regra") << "331101" << 0.0 << 10.0 << "" << int(Origem::Oculta) << "Venda";
        QTest::newRow("343103 credito negativo sem lado anterior") << "343103" << 0.0 << -10.0 << "" << int(Origem::Oculta) << "";
    }
    void condicao()
    {
        QFETCH(QString, conta);
        QFETCH(double, debito);
        QFETCH(double, credito);
        QFETCH(QString, balco);
        QFETCH(int, origem);
        QFETCH(QString, legenda1);
        // The last argument is passed empty in every row.
        const lancautomatico::Condicao c = lancautomatico::verificaCondicao(ano(), conta, debito, credito, QString());
        QVERIFY(c.verificou);
        QVERIFY(c.mensagens.vazia());
        // An empty string stands for "no rule found", so rows without a rule compare against "".
        QCOMPARE(c.regra ? c.regra->balco : QString(), balco);
        QCOMPARE(int(c.origem), origem);
        QCOMPARE(c.legenda1, legenda1);
    }

    void condicaoSemRegra()
    {
        // 391101 has no CONAUT group, so the check gives exactly this message.
        const lancautomatico::Condicao c = lancautomatico::verificaCondicao(ano(), QStringLiteral("391101"), 5, 0, QString());
        QCOMPARE(c.mensagens.textos(), QStringList{QStringLiteral("Código patrimonial não encontrado para lançamento automático.")});
        // With neither debit nor credit, the check does not run at all.
        QVERIFY(!lancautomatico::verificaCondicao(ano(), QStringLiteral("331101"), 0, 0, QString()).verificou);
    }

    void valores_data()
    {
        QTest::addColumn<bool>("debito"); // the field left
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("fica");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("outroHabilitado");
        // The fica column is the value left in the field. For 343103, a debit is refused back to
        // "0", and a positive credit of 50 becomes "-50" with a message.
        QTest::newRow("343103 debito recusado") << true << "343103" << "50" << "0"
                                               << "Valor para a conta 343103 deve ser lançada como crédito negativo e não a debito." << true;
        QTest::newRow("343103 credito positivo vira negativo") << false << "343103" << "50" << "-50" << "Valor para a conta 343103 deve ser negativo" << false;
        QTest::newRow("343103 credito negativo") << false << "343103" << "-50" << "-50" << "" << false;
        QTest::newRow("debito negativo") << true << "331101" << "-5" << "0" << "Valor não pode ser negativo" << true;
        QTest::newRow("debito positivo") << true << "331101" << "12,50" << "12,50" << "" << false;
        QTest::newRow("credito negativo") << false << "331101" << "-5" << "0" << "Valor não pode ser negativo" << true;
        QTest::newRow("credito zero") << false << "331101" << "0" << "0" << "" << true;
    }
    void valores()
    {
        QFETCH(bool, debito);
        QFETCH(QString, conta);
        QFETCH(QString, texto);
        QFETCH(QString, fica);
        QFETCH(QString, mensagem);
        QFETCH(bool, outroHabilitado);
        // saiDebito gets the typed text as debit and "0" as credit; saiCredito gets "0" as debit
        // and the typed text as credit.
        const lancautomatico::Valores v = debito ? lancautomatico::saiDebito(conta, texto, QStringLiteral("0"))
                                                 : lancautomatico::saiCredito(conta, QStringLiteral("0"), texto);
        QCOMPARE(debito ? v.debito : v.credito, fica);
        QCOMPARE(v.mensagens.textos().join(QString()), mensagem);
        // A zero or refused value leaves the opposite field enabled, and an accepted nonzero value
        // disables it.
        QCOMPARE(debito ? v.creditoHabilitado : v.debitoHabilitado, outroHabilitado);
        // The value passes when there is no message, and also for a 343103 credit, which is turned
        // negative with a message but still accepted.
        QCOMPARE(v.verifica, mensagem.isEmpty() || (!debito && conta == QLatin1String("343103")));
    }

    void bloco_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<double>("debito");
        QTest::addColumn<double>("credito");
        QTest::addColumn<int>("origem");
        QTest::addColumn<int>("escolha");
        QTest::addColumn<QStringList>("esperadas");
        // escolha 0 gives a three-line block and escolha 1 a six-line one with the economic side.
        // A negative 343103 credit of -80 gives six lines without any choice, with its
        // counterparts at 80.
        QTest::newRow("mesmo sistema: tres linhas") << "331101" << 100.0 << 0.0 << int(Origem::CompraDoacaoReavaliacao) << 0
            << QStringList{"1|-|SISTEMA PATRIMONIAL|-|-|-", "1|331101|MOVEIS|100|-|MOVIMENTO", "1|391101|VAR PATRIMONIAIS|-|100|POR COMPRA"};
        QTest::newRow("outro sistema: seis linhas") << "331101" << 100.0 << 0.0 << int(Origem::CompraDoacaoReavaliacao) << 1
            << QStringList{"1|-|SISTEMA PATRIMONIAL|-|-|-", "1|331101|MOVEIS|100|-|MOVIMENTO",
                           "1|391101|VAR PATRIMONIAIS|-|100|Variacoes economicas diversas", "2|-|SISTEMA ECONOMICO|-|-|-",
                           "2|431103|INCORPORACAO|100|-|POR DOACAO", "2|491101|VAR ECONOMICAS|-|100|Variacoes economicas diversas"};
        QTest::newRow("3731 com sufixo") << "373101" << 40.0 << 0.0 << int(Origem::Oculta) << -1
            << QStringList{"1|-|SISTEMA PATRIMONIAL|-|-|-", "1|373101|DIVIDA|40|-|MOVIMENTO", "1|391101|VAR PATRIMONIAIS|-|40|CANCELAMENTO"};
        QTest::newRow("343103 credito negativo") << "343103" << 0.0 << -80.0 << int(Origem::Oculta) << -1
            << QStringList{"1|-|SISTEMA PATRIMONIAL|-|-|-", "1|343103|DEPRECIACAO|-|-80|MOVIMENTO", "1|391101|VAR PATRIMONIAIS|-|80|MOVIMENTO",
                           "2|-|SISTEMA ECONOMICO|-|-|-", "2|441104|DESPESA DEPRECIACAO|80|-|DEPRECIACAO", "2|491101|VAR ECONOMICAS|-|80|Variacoes economicas diversas"};
    }
    void bloco()
    {
        QFETCH(QString, conta);
        QFETCH(double, debito);
        QFETCH(double, credito);
        QFETCH(int, origem);
        QFETCH(int, escolha);
        QFETCH(QStringList, esperadas);
        // The row's int columns are turned back into Origem before the movement is built.
        const trabalho::Resultado g = salva(movimento(conta, debito, credito, Origem(origem), escolha));
        QVERIFY2(g.alterou(), qPrintable(g.mensagens.textos().join(QLatin1Char('\n'))));
        QCOMPARE(linhas(ano()), esperadas);
        // one block, dated the month's last day, numbered after every line of the older journal
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA WHERE IE=30 AND (AUTOMA<>1 OR DATAE<>'2008-03-31' OR VINGRUPO<>'001')")), 0.0);
        // The block's SEQ values all come after every line already in the journal, and the next
        // check shows none repeats.
        QVERIFY(testing::number(ano(), QStringLiteral("SELECT MIN(SEQ) FROM CONDIA WHERE IE=30"))
                > testing::number(ano(), QStringLiteral("SELECT COALESCE(MAX(SEQ), 0) FROM CONDIA WHERE IE<>30")));
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(DISTINCT SEQ) FROM CONDIA WHERE IE=30")),
                 testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA WHERE IE=30")));
    }

    // No rule of the side and origin: the last check's rule gives the counterpart.
    void regraDaUltimaVerificacao()
    {
        // Regra fields in the order GRUPO, D_C, CONDI, BALCO, DISCRI. escolha 2 has no rule in the
        // test data, so the counterpart line takes BALCO 391101 and DISCRI "A ULTIMA" from here.
        const lancautomatico::Regra ultima{QStringLiteral("3311"), QStringLiteral("D"), QString(), QStringLiteral("391101"), QStringLiteral("A ULTIMA")};
        QVERIFY(salva(movimento(QStringLiteral("331101"), 10, 0, Origem::CompraDoacaoReavaliacao, 2), ultima).alterou());
        QCOMPARE(linhas(ano(), QStringLiteral("BALCO='391101'")), QStringList{"1|391101|VAR PATRIMONIAIS|-|10|A ULTIMA"});
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<double>("debito");
        QTest::addColumn<int>("origem");
        QTest::addColumn<QString>("mensagem");
        // Each refusal leaves CONDIA empty, so nothing is written before the checks pass.
        QTest::newRow("sem valor") << "331101" << 0.0 << int(Origem::Oculta) << "Valor deve ser informado!";
        QTest::newRow("sem conta") << "" << 10.0 << int(Origem::Oculta) << "Código patrimonial deve ser informado!";
        QTest::newRow("sem origem") << "331101" << 10.0 << int(Origem::CompraDoacaoReavaliacao) << "Origem deve ser informada!";
    }
    void recusas()
    {
        QFETCH(QString, conta);
        QFETCH(double, debito);
        QFETCH(int, origem);
        QFETCH(QString, mensagem);
        const trabalho::Resultado g = salva(movimento(conta, debito, 0, Origem(origem), -1));
        QVERIFY(!g.alterou());
        QCOMPARE(g.mensagens.textos(), QStringList{mensagem});
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA")), 0.0);
    }

    void contaForaDoPlano()
    {
        // Points the purchase rule at 391199, which is not in CONPLA.
        testing::exec(ano(), QStringLiteral("UPDATE CONAUT SET BALCO='391199' WHERE GRUPO='3311' AND CONDI='C'"));
        const trabalho::Resultado g = salva(movimento(QStringLiteral("331101"), 10, 0, Origem::CompraDoacaoReavaliacao, 0));
        // The block is still written but ends ComAchados, with one warning. Its counterpart line
        // is left without BALCO and TITCO, shown as "-".
        QCOMPARE(g.fim, trabalho::Fim::ComAchados);
        QCOMPARE(g.mensagens.itens().size(), 1);
        QCOMPARE(g.mensagens.itens()[0], mensagens::aviso(QStringLiteral("Erro de lançamento"),
                                                          QStringLiteral("O código 391199 não foi encontrado para lançamento automático! Para evitar erros cadastre-o!")));
        QCOMPARE(linhas(ano(), QStringLiteral("DISCRI='POR COMPRA'")), QStringList{"1|-|-|-|10|POR COMPRA"});
    }

    void organiza()
    {
        data::garanteColunaAutoma(ano());
        QStringList sql;
        // The six lines get IMP 3,3,5,5,6,7 in SEQ order and SEQUENCIA from 10 down to 5. Read by
        // SEQUENCIA they start as 7,6,5,5,3,3, and after organiza they read 7,7,8,8,9,9. The
        // heading line without BALCO keeps its IMP 4.
        int imp[] = {3, 3, 5, 5, 6, 7};
        for (int i = 0; i < 6; ++i)
            sql << QStringLiteral("INSERT INTO CONDIA (SEQUENCIA, IE, BALCO, IMP, SEQ) VALUES (%1, 30, '331101', %2, %3)").arg(10 - i).arg(imp[i]).arg(i);
        sql << QStringLiteral("INSERT INTO CONDIA (SEQUENCIA, IE, TITCO, IMP, SEQ) VALUES (20, 30, 'SISTEMA PATRIMONIAL', 4, 9)");
        testing::exec(ano(), sql.join(QLatin1Char(';')));
        QCOMPARE(lancautomatico::organiza(ano()).fim, trabalho::Fim::Concluido);
        QStringList numeros;
        db::Query q(ano());
        for (q.open(QStringLiteral("SELECT IMP FROM CONDIA WHERE BALCO IS NOT NULL ORDER BY SEQUENCIA")); !q.eof(); q.next())
            numeros << q.text(QStringLiteral("IMP"));
        QCOMPARE(numeros, (QStringList{"7", "7", "8", "8", "9", "9"}));
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT IMP FROM CONDIA WHERE BALCO IS NULL")), 4.0);
    }

    // Deleting a line of a block removes the block's listed lines; its
    // headings and the other blocks stay.
    void excluiBloco()
    {
        // A six-line block of 100 becomes AUTOMA 1, then a three-line block of 40 becomes AUTOMA
        // 2.
        QVERIFY(salva(movimento(QStringLiteral("331101"), 100, 0, Origem::CompraDoacaoReavaliacao, 1)).alterou());
        QVERIFY(salva(movimento(QStringLiteral("373101"), 40, 0)).alterou());
        // The key is the line of block 1 whose account is 491101.
        const double chave = testing::number(ano(), QStringLiteral("SELECT MIN(SEQUENCIA) FROM CONDIA WHERE AUTOMA=1 AND BALCO='491101'"));
        const trabalho::Resultado r = lancautomatico::exclui(ano(), chave, 1, true);
        // The four account lines go, and their debits of 100 and 100 make 200.
        QCOMPARE(r.excluidas.linhas, 4L);
        QCOMPARE(r.excluidas.debito, 200.0);
        QCOMPARE(linhas(ano(), QStringLiteral("AUTOMA=1")), (QStringList{"1|-|SISTEMA PATRIMONIAL|-|-|-", "2|-|SISTEMA ECONOMICO|-|-|-"}));
        QCOMPARE(linhas(ano(), QStringLiteral("AUTOMA=2")).size(), 3);
        // a heading alone goes by itself
        const double titulo = testing::number(ano(), QStringLiteral("SELECT MIN(SEQUENCIA) FROM CONDIA WHERE AUTOMA=2 AND BALCO IS NULL"));
        lancautomatico::exclui(ano(), titulo, 2, false);
        QCOMPARE(linhas(ano(), QStringLiteral("AUTOMA=2")).size(), 2);
    }

    // The database refuses one line of a six-line block: no line of the
    // block stays, the error is told, and the next block takes the numbers
    // the refused one would have had.
    void blocoInteiroOuNada_data()
    {
        // recusa holds the statements that make the database refuse the 491101 line, desfaz undoes
        // them, and nome must appear in the error text.
        QTest::addColumn<QStringList>("recusa");
        QTest::addColumn<QString>("desfaz");
        QTest::addColumn<QString>("nome");
        QTest::newRow("check constraint") << QStringList{"ALTER TABLE CONDIA ADD CONSTRAINT CK_TESTE CHECK (BALCO IS NULL OR BALCO <> '491101')"}
                                          << "ALTER TABLE CONDIA DROP CONSTRAINT CK_TESTE" << "CK_TESTE";
        QTest::newRow("trigger") << QStringList{"CREATE EXCEPTION EX_TESTE 'linha recusada pelo teste'",
                                                "CREATE TRIGGER TG_TESTE FOR CONDIA BEFORE INSERT AS BEGIN "
                                                "IF (NEW.BALCO = '491101') THEN EXCEPTION EX_TESTE; END"}
                                 << "DROP TRIGGER TG_TESTE" << "EX_TESTE";
    }
    void blocoInteiroOuNada()
    {
        QFETCH(QStringList, recusa);
        QFETCH(QString, desfaz);
        QFETCH(QString, nome);
        // Written before the refusal is installed, so the snapshot below includes a block.
        QVERIFY(salva(movimento(QStringLiteral("373101"), 40, 0)).alterou()); // a three-line block the check lets through
        const QString antes = diario();
        // Each statement is committed in its own transaction before the write is tried.
        for (const QString& sql : recusa) {
            db::Transaction t(ano());
            ano().execute(sql);
            t.commit();
        }
        // The six-line block has a 491101 line, which the constraint or trigger rejects.
        const trabalho::Resultado r = salva(movimento(QStringLiteral("331101"), 100, 0, Origem::CompraDoacaoReavaliacao, 1));
        QCOMPARE(r.fim, trabalho::Fim::Falhou);
        QVERIFY2(r.mensagens.textos().join(QString()).contains(nome), qPrintable(r.mensagens.textos().join(QString())));
        // The snapshot is unchanged, so no line of the refused block was kept.
        QCOMPARE(diario(), antes);
        {
            db::Transaction t(ano());
            ano().execute(desfaz);
            t.commit();
        }
        // Once the refusal is undone, the block takes AUTOMA 2 and IMP from 2, the numbers the
        // refused block would have had.
        QVERIFY(salva(movimento(QStringLiteral("331101"), 100, 0, Origem::CompraDoacaoReavaliacao, 1)).alterou());
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA WHERE AUTOMA = 2")), 6.0);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT MIN(IMP) FROM CONDIA WHERE AUTOMA = 2")), 2.0);
    }

    // The entry and block numbers are those after what the journal holds
    // when the block is written, whoever wrote the blocks before it.
    void numerosNaGravacao()
    {
        data::garanteColunaAutoma(ano());
        // Written directly as from another workstation, with AUTOMA 4 and IMP 7. The next block
        // must read the table when it is written and take AUTOMA 5 and IMP 8.
        testing::exec(ano(), QStringLiteral("INSERT INTO CONDIA (SEQUENCIA, SEQ, IE, BALCO, IMP, AUTOMA, DEBIT) VALUES (0, 1, 30, '331101', 7, 4, 5)"));
        QVERIFY(salva(movimento(QStringLiteral("373101"), 40, 0)).alterou());
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA WHERE AUTOMA = 5 AND IMP = 8")), 3.0);
    }

    // A second write started while one runs (as from another workstation)
    // is refused at once and writes nothing.
    void umaGravacaoPorVez()
    {
        // A second Tdm stands for another workstation writing to the same year database.
        data::Tdm outra;
        trabalho::Resultado segunda;
        trabalho::Progresso p;
        // etapa is called while the first write is running, so the second salva starts during it.
        p.etapa = [&](const QString&) { segunda = lancautomatico::salva(outra, movimento(QStringLiteral("373101"), 40, 0), std::nullopt); };
        const trabalho::Resultado primeira = lancautomatico::salva(*m_dm, movimento(QStringLiteral("331101"), 100, 0, Origem::CompraDoacaoReavaliacao, 0),
                                                                   std::nullopt, p);
        QCOMPARE(primeira.fim, trabalho::Fim::Concluido);
        QCOMPARE(segunda.fim, trabalho::Fim::Recusado);
        QVERIFY(segunda.mensagens.textos().join(QString()).contains(QStringLiteral("Outro trabalho está em andamento")));
        // Only the first block's three lines are there.
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA WHERE IE = 30")), 3.0);
        // organiza succeeding through the other connection shows the hold was released when the
        // first write ended.
        QCOMPARE(lancautomatico::organiza(outra.Conexao).fim, trabalho::Fim::Concluido); // free again
    }

    // The printout lists the account lines of the blocks, values formatted.
    void listagem()
    {
        // The CADCLI row supplies the name checked in the printout heading.
        testing::exec(ano(), QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('MUNICIPIO DE TESTE', '2008')"));
        // A six-line block of 1250.4, printed as "1.250,40".
        QVERIFY(salva(movimento(QStringLiteral("331101"), 1250.4, 0, Origem::CompraDoacaoReavaliacao, 1)).alterou());
        db::ClientDataSet q;
        report::Report r = relautomatico::relatorio(*m_dm, q);
        const report::PageList pl = report::layout(r);
        QCOMPARE(int(pl.pages.size()), 1);
        const QString pagina = report::pageAsText(pl, 0);
        for (const char* t : {"LANÇAMENTOS AUTOMÁTICOS", "TITULO DA CONTA", "HISTÓRICO", "CRÉDITO", "MUNICIPIO DE TESTE", "331101", "431103", "491101",
                              "31/03/2008", "Variacoes economicas diversas", "1.250,40"})
            QVERIFY2(pagina.contains(QString::fromUtf8(t)), t);
        QVERIFY(!pagina.contains(QStringLiteral("SISTEMA ECONOMICO")));
        // The value appears four times, once per account line, because the heading lines are left
        // out of the printout.
        QCOMPARE(pagina.count(QStringLiteral("1.250,40")), 4);
        // The page is exported as a PNG only when DIARIO_CAPTURA is set.
        if (const QString dir = qEnvironmentVariable("DIARIO_CAPTURA"); !dir.isEmpty())
            report::exportPng(pl, dir + QStringLiteral("/automatico_listagem.png"));
    }
};

QTEST_MAIN(TstLancAutomatico)
#include "tst_journal_lancautomatico.moc"
