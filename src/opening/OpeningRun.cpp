#include "OpeningRun.h"

#include "OpeningChecks.h"
#include "data/Udados.h"

namespace abertura {

namespace {
const QString kAtencao = QStringLiteral("Atenção");

int inteiro(const QString& s)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' não é um valor inteiro válido").arg(s).toStdString());
    return v;
}

// The text of a result column, found case-insensitively; empty when absent.
QString coluna(db::Query& q, const QString& nome)
{
    return q.hasField(nome) ? q.text(nome) : QString();
}

// The last column of that name: the group's, where the event has one too.
QString doGrupo(db::Query& q, const QString& nome)
{
    db::Statement& s = *q.statement();
    for (int i = s.columnCount() - 1; i >= 0; --i)
        if (s.columnName(i).compare(nome, Qt::CaseInsensitive) == 0)
            return s.value(i).toString();
    return QString();
}
} // namespace

void EscritorDiario::salva_condia(const QString& vingrupo, const QString& vincodigo, const QString& conta, const QString& historico,
                                  const QString& lado, int ie, double valor, const QString& evento, const QString& grupo, const QVariant& ug)
{
    if (valor == 0)
        return;
    escritordiario::Linha l;
    l.vinGrupo = vingrupo;
    l.vinCodigo = vincodigo;
    l.conta = conta;
    l.historico = historico;
    l.debito = lado == QLatin1String("D");
    l.valor = valor;
    l.data = QDateTime(data, QTime(0, 0));
    l.ie = ie;
    l.imp = QString::number(bloco);
    l.evento = evento;
    l.grupo = grupo;
    l.ug = ug;
    escritor.escreve(l);
}

namespace {
escritordiario::Regras regrasAbertura()
{
    escritordiario::Regras r;
    r.paraNaRecusa = true;
    return r;
}
} // namespace

OpeningRun::OpeningRun(data::Tdm& dm) : diario(dm, regrasAbertura()), m_dm(dm) {}

bool OpeningRun::existemLinhas(int ie)
{
    db::Query q(m_dm.Conexao);
    q.open(QStringLiteral("SELECT * from condia_TCE where ie=%1").arg(ie));
    return !q.isEmpty();
}

void OpeningRun::abreBuffer()
{
    diario.abre();
}

void OpeningRun::passo(Passo p, bool ok, Resultado& r)
{
    if (!ok)
        r.falhou = true;
    if (onPasso)
        onPasso(p, ok);
}

QStringList perguntasReinicializacao()
{
    return {QStringLiteral("Lançamentos iniciais já existentes no diário! Deseja Reinicializar?"),
            QStringLiteral("Caso existam lançamentos iniciais manuais os mesmos serão excluidos! Deseja Continuar?")};
}

Resultado OpeningRun::executa(const Opcoes& opcoes)
{
    Resultado r;
    r.mensagens.aoAcrescentar = onMensagem;
    diario.preparaSeFechado();
    if ((opcoes.saldos || opcoes.eventos) && !opcoes.reinicializar && existemLinhas(1)) {
        r.recusado = true;
        return r;
    }
    EscritorDiario w{diario, QDate(), 1};
    // the lines without account and the refused ones are told with the run's other messages
    diario.mensagens.aoAcrescentar = [&r](const mensagens::Mensagem& m) { r.mensagens.acrescenta(m); };
    struct Solta {
        escritordiario::Escritor& e;
        ~Solta() { e.mensagens.aoAcrescentar = nullptr; }
    } solta{diario};
    bool recusada = false;
    QString falhaEventos;
    try {
        auto t = db::Transaction::propria(m_dm.Conexao); // all or nothing: never inside someone else's
        db::Query cli(m_dm.Conexao);
        cli.open(QStringLiteral("select * from cadcli"));
        w.data = QDate(inteiro(cli.text(QStringLiteral("MEXER"))), 1, 1);
        cli.close();
        if (opcoes.eventos)
            m_dm.Conexao.execute(QStringLiteral("Delete from condia_TCE where ie=2"));
        if (opcoes.saldos)
            lancaSaldos(w, r.mensagens);
        if (opcoes.eventos)
            falhaEventos = lancaEventos(w);
        // A failed group or a refused line undoes the whole opening: the year never keeps half of it.
        recusada = !falhaEventos.isEmpty() || diario.envia() > 0;
        if (!recusada)
            t.commit();
    } catch (...) {
        diario.descarta();
        throw;
    }
    if (recusada) {
        abreBuffer();
        if (!falhaEventos.isEmpty())
            r.mensagens.simples(QStringLiteral("O seguinte erro ocorreu:") + falhaEventos
                                + QStringLiteral("\n\nNada foi gravado: os lançamentos iniciais estão como antes."));
        if (opcoes.saldos)
            passo(Passo::Saldos, false, r);
        if (opcoes.eventos)
            passo(Passo::Eventos, false, r);
        r.erro = QStringLiteral("Lançamentos iniciais não gravados.");
        return r;
    }
    if (opcoes.saldos)
        passo(Passo::Saldos, true, r);
    if (opcoes.eventos)
        passo(Passo::Eventos, true, r);
    if (opcoes.plano) {
        const bool ok = atualizaPlano(m_dm, r.mensagens);
        passo(Passo::Plano, ok, r);
        if (!ok) {
            r.erro = QStringLiteral("Falha ao atualizar o plano de contas.");
            return r;
        }
    }
    m_dm.cdsConpla.close();
    m_dm.cdsConpla.open();
    if (opcoes.conferencia) {
        const conferenciaabertura::ResultadoConferencia c = conferenciaabertura::conferencia(m_dm.Conexao, conferenciaabertura::arquivoErros());
        for (const mensagens::Mensagem& m : c.mensagens.itens())
            r.mensagens.acrescenta(m);
        r.problemas = c.encontrou;
        r.falhaArquivo = c.falhaArquivo;
        if (!c.falha.isEmpty())
            r.erro = c.falha;
        passo(Passo::Conferencia, c.ok(), r);
    }
    r.concluido = true;
    return r;
}

void OpeningRun::lancaSaldos(EscritorDiario& w, mensagens::Lista& mensagens)
{
    mensagens.aviso(kAtencao, QStringLiteral("Balanço patrimonial do ano anterior inexistente! Serão efetuados somente os lançamentos de saldo inicial das contas correntes encontradas no exercício atual! Efetue Manualmente o restante dos Lançamentos Iniciais de acordo com o balanço patrimonial do exercício anterior!"));
    // lines of accounts without link, and of current accounts linked outside
    // the bank accounts, are this step's too: a second run must not double them
    m_dm.Conexao.execute(QStringLiteral("Delete from condia_TCE where ie=1 and ((balco like '1111%') OR (balco like '24320%') OR (balco IS NULL) OR (balco = '') "
                                        "OR (balco IN (SELECT balco_TCE FROM descon) AND discri STARTING WITH 'SALDO DE BALANÇO - ')) "));
    {
        db::Query q(m_dm.Conexao);
        q.open(QStringLiteral("select imp from condia_TCE where ie=1 and balco like '11%' "));
        w.bloco = q.isEmpty() ? 401 : inteiro(q.text(QStringLiteral("imp")));
    }
    db::Query q(m_dm.Conexao);
    q.open(QStringLiteral("select * from descon ORDER BY VINGRUPO,VINCODIGO"));
    double soma = 0;
    QString grupo, codigo;
    QVariant empresa;
    auto credito = [&] {
        w.salva_condia(grupo, codigo, QStringLiteral("24320000000"), QStringLiteral("SALDO DE BALANÇO"), QStringLiteral("C"), 1, soma,
                       QStringLiteral("0"), QStringLiteral("0"), empresa);
        soma = 0;
    };
    while (!q.eof()) {
        grupo = q.text(QStringLiteral("VINGRUPO"));
        codigo = q.text(QStringLiteral("VINCODIGO"));
        empresa = q.field(QStringLiteral("EMPRESA"));
        const double saldo = q.field(QStringLiteral("saldoINICIAL")).toDouble();
        w.salva_condia(grupo, codigo, q.text(QStringLiteral("balco_TCE")), QStringLiteral("SALDO DE BALANÇO - ") + q.text(QStringLiteral("CONTA")),
                       QStringLiteral("D"), 1, saldo, QStringLiteral("0"), QStringLiteral("0"), empresa);
        soma += saldo;
        q.next();
        if (!q.eof() && q.text(QStringLiteral("VINGRUPO")) + q.text(QStringLiteral("VINCODIGO")) != grupo + codigo)
            credito();
    }
    credito();
    mensagens.aviso(kAtencao, QStringLiteral("Foram lançados somente as contas correntes. Efetue manualmente o restante dos lançamentos com base no fechamento do balanço patrimonial do exercício anterior!"));
}

QString OpeningRun::lancaEventos(EscritorDiario& w)
{
    db::Query ev(m_dm.Conexao_TABELA_EVENTOS);
    auto onde = [&ev] {
        return ev.isOpen() && !ev.eof()
                   ? QStringLiteral("Evento %1 grupo %2: ").arg(ev.text(QStringLiteral("EVENTO")), ev.text(QStringLiteral("GRUPO")))
                   : QString();
    };
    try {
        ev.open(QStringLiteral("SELECT * FROM EVENTO INNER JOIN GRUPO ON EVENTO.EVENTO=GRUPO.EVENTO  WHERE EVENTO.LANCAMENTO='I' "));
        for (; !ev.eof(); ev.next()) {
            const QString sql = ev.text(QStringLiteral("SQL"));
            if (sql.trimmed().isEmpty())
                continue;
            const bool desdobra = !ev.text(QStringLiteral("DESDOBRAR")).trimmed().isEmpty();
            db::Query q(m_dm.Conexao);
            q.open(sql);
            for (; !q.eof(); q.next()) {
                const QString descricao = coluna(q, QStringLiteral("DESCRICAO"));
                w.salva_condia(q.text(QStringLiteral("VINGRUPO")), q.text(QStringLiteral("VINCODIGO")),
                               desdobra ? q.text(QStringLiteral("DESDOBRAR")) : ev.text(QStringLiteral("CONTA")),
                               descricao.isEmpty() ? doGrupo(ev, QStringLiteral("NOME")) : descricao, ev.text(QStringLiteral("D_C")), 2,
                               q.field(QStringLiteral("VALOR")).toDouble(), ev.text(QStringLiteral("EVENTO")), ev.text(QStringLiteral("GRUPO")),
                               coluna(q, QStringLiteral("EMPRESA")).isEmpty() ? QVariant() : q.field(QStringLiteral("EMPRESA")));
            }
        }
        return {};
    } catch (const db::DbError& e) {
        if (e.connectionLost())
            throw;
        return onde() + e.text();
    } catch (const std::exception& e) {
        return onde() + QString::fromUtf8(e.what());
    }
}

bool OpeningRun::atualizaPlano(data::Tdm& dm, mensagens::Lista& mensagens)
{
    try {
        const mensagens::Lista avisos = dm.ImportaPlanoContas();
        for (const mensagens::Mensagem& m : avisos.itens())
            mensagens.acrescenta(m);
        return true;
    } catch (const db::DbError& e) {
        mensagens.simples(QStringLiteral("O seguinte erro ocorreu:") + e.text());
    } catch (const std::exception& e) {
        mensagens.simples(QStringLiteral("O seguinte erro ocorreu:") + QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace abertura
