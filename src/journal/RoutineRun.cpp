#include "RoutineRun.h"

#include "ContaLancamento.h"
#include "EventStatement.h"
#include "data/Udados.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/text/Formats.h"
#include "platform/ui/Messages.h"

#include <QHash>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace rotina {

QString textoRegistro(const Posicao& p)
{
    QString t = QStringLiteral("EV:") + p.evento + QStringLiteral(" - GR:") + p.grupo;
    if (p.linha > 0)
        t += QStringLiteral(" - REGISTRO: ") + QString::number(p.linha);
    return t;
}

namespace {

const QString kAtencao = QStringLiteral("Atenção");

// The source checks group their OR as their messages mean: the statements
// as they stood also matched rows of the other kind of ficha.
struct VerificacaoFonte {
    const char* sql;
    const char* mensagem;
};
const VerificacaoFonte kVerificacoes[] = {
    {"SELECT * FROM RECDIS WHERE EXTRA='N' AND (FONCODIGO IS NULL OR FONCODIGO='') ",
     "Existem fichas da receita sem classificação da fonte de recurso! Entre no módulo contas, receita, manutenção das fichas "
     "e informe a fonte de recurso de todas as fichas!"},
    {"SELECT * FROM DESCON WHERE BALCO_TCE IS NULL OR BALCO_TCE='' ",
     "Existem contas correntes sem classificação da conta referente ao plano de contas! Entre nos lançamentos iniciais, "
     "configurações iniciais e especifique o código do plano para todas as contas correntes!"},
    {"SELECT * FROM DESDIS WHERE EXTRA='S' AND (BALCO_TCE IS NULL OR BALCO_TCE='') ",
     "Existem fichas da despesa sem classificação da conta referente ao plano de contas! Entre nos lançamentos iniciais, "
     "configurações iniciais e especifique o código do plano para todas as fichas extra da despesa!"},
    {"SELECT * FROM RECDIS WHERE EXTRA='S' AND (BALCO_TCE IS NULL OR BALCO_TCE='') ",
     "Existem fichas da receita sem classificação da conta referente ao plano de contas! Entre nos lançamentos iniciais, "
     "configurações iniciais e especifique o código do plano para todas as fichas extra da receita!"},
};

bool temLinha(db::Connection& c, const QString& sql)
{
    db::Query q(c);
    q.open(sql);
    return !q.eof();
}

// All four run; any message refuses the run.
bool fontesClassificadas(db::Connection& ano)
{
    bool ok = true;
    for (const VerificacaoFonte& v : kVerificacoes)
        if (temLinha(ano, QString::fromUtf8(v.sql))) {
            ui::Messages::warning(kAtencao, QString::fromUtf8(v.mensagem));
            ok = false;
        }
    return ok;
}

QString exercicio(db::Connection& ano)
{
    db::Query q(ano);
    q.open(QStringLiteral("select * from cadcli"));
    return q.eof() ? QString() : q.text(QStringLiteral("MEXER")).trimmed();
}

// A date as typed; an invalid one is shown and thrown on.
QDate converteData(const QString& texto)
{
    QDate d;
    if (text::strToDate(texto, d))
        return d;
    const QString erro = QStringLiteral("'%1' não é uma data válida").arg(texto);
    ui::Messages::plain(QStringLiteral("Data inválida! Verifique!") + erro);
    throw std::runtime_error(erro.toStdString());
}

// Steps of the period: presence, then the end and the start date.
bool lePeriodo(const Pedido& p, const QString& ano, const Acompanhamento& ac, QDate& de, QDate& ate)
{
    auto foco = [&](Campo c) {
        if (ac.foco)
            ac.foco(c);
    };
    const QString soAno = QStringLiteral("/  /") + ano;
    if (p.de.trimmed() == soAno) {
        ui::Messages::info(QStringLiteral("Especifique a data inicial para efetuar os lançamentos!"));
        foco(Campo::De);
        return false;
    }
    if (p.ate.trimmed() == soAno) {
        ui::Messages::info(QStringLiteral("Especifique a data final para efetuar os lançamentos!"));
        foco(Campo::De);
        return false;
    }
    for (Campo c : {Campo::Ate, Campo::De}) {
        const QDate d = converteData(c == Campo::De ? p.de : p.ate);
        if (QString::number(d.year()) != ano) {
            ui::Messages::warning(kAtencao, QStringLiteral("Ano não corresponde ao exercício atual!"));
            foco(c);
        }
        (c == Campo::De ? de : ate) = d;
    }
    return true;
}

bool aberturaFeita(db::Connection& ano)
{
    if (temLinha(ano, QStringLiteral("SELECT * FROM CONDIA_TCE WHERE IE<3")))
        return true;
    ui::Messages::plain(QStringLiteral("Execute primeiramente o \"Lançamento Anual Inicial\"."));
    return false;
}

bool pagamentosRateados(db::Connection& ano)
{
    if (!temLinha(ano, QStringLiteral("SELECT ORDPAG.ORDPG FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON RP.ORDPG=ORDPAG.ORDPG "
                                      "WHERE ID IS NULL AND ORDPAG.COMP='S' AND ORDPAG.VALOR<>0 ")))
        return true;
    ui::Messages::warning(QStringLiteral("Lançamento interrompido!!!"),
                          QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!\r"
                                         "Entre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - "
                                         "\"6-Efetuar Rateio dos cheques p/ empenhos\""));
    return false;
}

// One group of a routine event, as read from the events database.
struct Grupo {
    QString evento, nome, grupo, grupoNome, sql, data, conta, desdobrar, dc;
};

const QString kGrupos = QStringLiteral(
    "SELECT EVENTO.*,GRUPO.*,GRUPO.NOME GRUPONOME FROM EVENTO INNER JOIN GRUPO ON EVENTO.EVENTO=GRUPO.EVENTO  WHERE EVENTO.LANCAMENTO='D'");

std::vector<Grupo> leGrupos(db::Connection& eventos, const QString& evento, bool todos)
{
    db::Query q(eventos);
    q.open(kGrupos + (todos ? QString() : QStringLiteral(" AND EVENTO.EVENTO='") + db::escaped(evento) + QStringLiteral("'")) +
           QStringLiteral(" ORDER BY EVENTO.EVENTO,GRUPO.GRUPO"));
    std::vector<Grupo> grupos;
    for (; !q.eof(); q.next()) {
        Grupo g;
        g.evento = q.text(QStringLiteral("EVENTO"));
        g.nome = q.text(QStringLiteral("NOME"));
        g.grupo = q.text(QStringLiteral("GRUPO"));
        g.grupoNome = q.text(QStringLiteral("GRUPONOME"));
        g.sql = q.text(QStringLiteral("SQL"));
        g.data = q.text(QStringLiteral("DATA"));
        g.conta = q.text(QStringLiteral("CONTA"));
        g.desdobrar = q.text(QStringLiteral("DESDOBRAR"));
        g.dc = q.text(QStringLiteral("D_C"));
        grupos.push_back(std::move(g));
    }
    return grupos;
}

// The values of one result row that make a journal line.
struct Linha {
    QString conta, historico, dc, evento, grupo, vinGrupo, vinCodigo, tipo, codlo, extra, ndoc, pkemp, receit, empresa;
    double valor = 0;
    QDateTime data;
};

// The screen's own journal dataset: lines are appended, sent once per
// group and then forgotten, so memory holds one group at most.
class DiarioRotina {
public:
    DiarioRotina(data::Tdm& dm, Resultado& r) : m_dm(dm), m_res(r)
    {
        CDSCONDIA.connection = &dm.Conexao;
        CDSCONDIA.commandText = QStringLiteral("SELECT * FROM CONDIA_TCE WHERE SEQUENCIA=-1");
        CDSCONDIA.tableName = QStringLiteral("CONDIA_TCE");
        CDSCONDIA.refreshKeysOnInsert = false; // the lines are forgotten once sent
        CDSCONDIA.afterOpen = [this](db::ClientDataSet&) {
            db::Query q(m_dm.Conexao);
            q.open(QStringLiteral("select count(*) as quantos from condia_TCE"));
            m_contador = q.field(QStringLiteral("quantos")).toLongLong();
        };
        CDSCONDIA.onNewRecord = [](db::ClientDataSet& ds) { ds.fieldByName(QStringLiteral("SEQUENCIA")).setValue(QStringLiteral("0")); };
        CDSCONDIA.afterInsert = [this](db::ClientDataSet& ds) { ds.fieldByName(QStringLiteral("SEQ")).setValue(++m_contador); };
        CDSCONDIA.onReconcileError = [this](db::ClientDataSet&, const QString& erro, db::UpdateKind) {
            ui::Messages::warning(kAtencao, data::Tdm::textoErroGravacao(erro));
            ++m_res.recusadas;
            return db::ReconcileAction::Skip;
        };
    }

    void abre()
    {
        CDSCONDIA.close();
        CDSCONDIA.open();
        for (const char* n : {"BALCO", "TITCO", "DATAE", "DISCRI", "DEBIT", "CREDI", "PKEMP", "RECEIT", "TIPO", "NDOC", "EXTRA", "IE", "IMP",
                              "EVENTO", "GRUPO", "CODLO", "UG", "VINGRUPO", "VINCODIGO"})
            m_campos.insert(QLatin1String(n), &CDSCONDIA.fieldByName(QLatin1String(n)));
        carregaPlano();
    }

    // Appends and posts one line; the account falls back to the nearest
    // code of the chart with more trailing zeros.
    void Salva_condia(const Linha& l)
    {
        CDSCONDIA.append();
        campo("VINGRUPO").setValue(l.vinGrupo);
        campo("VINCODIGO").setValue(l.vinCodigo);
        const QString conta = evento::resolveConta(l.conta, [this](const QString& c) { return m_plano.contains(c); });
        if (!conta.isEmpty()) {
            campo("BALCO").setValue(conta);
            // the line keeps the short title its column holds, as the opening and closing do
            db::Field& titulo = campo("TITCO");
            titulo.setValue(m_plano.value(conta).left(titulo.size() > 0 ? titulo.size() : 30));
        } else {
            ++m_res.semConta;
            ui::Messages::warning(QStringLiteral("Erro de lançamento"),
                                  QStringLiteral("O código ") + l.conta +
                                      QStringLiteral(" não foi encontrado para lançamento automático! Para evitar erros cadastre-o!"));
        }
        campo("DATAE").setValue(l.data);
        campo("DISCRI").setValue(l.historico);
        campo(l.dc == QLatin1String("D") ? "DEBIT" : "CREDI").setValue(l.valor);
        texto("PKEMP", l.pkemp);
        texto("RECEIT", l.receit);
        texto("TIPO", l.tipo);
        texto("NDOC", l.ndoc);
        texto("EXTRA", l.extra);
        campo("IE").setValue(3);
        campo("IMP").setValue(QStringLiteral("100"));
        campo("EVENTO").setValue(l.evento);
        campo("GRUPO").setValue(l.grupo);
        texto("CODLO", l.codlo);
        if (!l.empresa.trimmed().isEmpty())
            campo("UG").setValue(l.empresa.trimmed());
        CDSCONDIA.post();
    }

    // Sends the group's lines in one batch, one transaction; refused ones
    // are left out.
    void envia()
    {
        const long n = CDSCONDIA.changeCount();
        if (n == 0)
            return;
        db::Transaction tr = m_dm.iniciaTransacao();
        const int falhas = CDSCONDIA.applyUpdates(-1);
        tr.commit();
        m_res.linhas += n - falhas;
        CDSCONDIA.emptyDataSet();
    }

    void fecha() { CDSCONDIA.close(); }

    db::ClientDataSet CDSCONDIA{QStringLiteral("CDSCONDIA")};

private:
    db::Field& campo(const char* nome) { return *m_campos.value(QLatin1String(nome)); }
    void texto(const char* nome, const QString& v)
    {
        if (v.isEmpty())
            campo(nome).clear();
        else
            campo(nome).setValue(v);
    }

    // A copy of the data module's chart, account -> title.
    void carregaPlano()
    {
        db::ClientDataSet& plano = m_dm.cdsConpla;
        if (!plano.isActive())
            plano.open();
        const int balco = plano.fieldIndex(QStringLiteral("BALCO"));
        const int titco = plano.fieldIndex(QStringLiteral("TITCO"));
        m_plano.clear();
        m_plano.reserve(plano.recordCount());
        for (int i = 0; i < plano.recordCount(); ++i)
            m_plano.insert(plano.valueAt(i, balco).toString().trimmed(), plano.valueAt(i, titco).toString());
    }

    data::Tdm& m_dm;
    Resultado& m_res;
    qint64 m_contador = 0;
    QHash<QString, db::Field*> m_campos;
    QHash<QString, QString> m_plano;
};

// Column positions of a group's result; the required ones are checked first.
struct Colunas {
    int valor, dtlan, vinGrupo, vinCodigo, desdobrar, descricao, tipo, codlo, extra, ndoc, pkemp, receit, empresa;

    Colunas(const db::Statement& s, const Grupo& g, bool entidade)
    {
        auto exige = [&](const char* nome) {
            const int i = s.columnIndex(QLatin1String(nome));
            if (i < 0)
                throw db::DbError(QStringLiteral("Evento %1 grupo %2: o comando do grupo não traz a coluna %3")
                                      .arg(g.evento, g.grupo, QLatin1String(nome)));
            return i;
        };
        auto opcional = [&](const char* nome) { return s.columnIndex(QLatin1String(nome)); };
        valor = exige("VALOR");
        dtlan = exige("DTLAN");
        vinGrupo = exige("VINGRUPO");
        vinCodigo = exige("VINCODIGO");
        desdobrar = g.desdobrar.isEmpty() ? opcional("DESDOBRAR") : exige("DESDOBRAR");
        empresa = entidade ? exige("EMPRESA") : opcional("EMPRESA");
        descricao = opcional("DESCRICAO");
        tipo = opcional("TIPO");
        codlo = opcional("CODLO");
        extra = opcional("EXTRA");
        ndoc = opcional("NDOC");
        pkemp = opcional("PKEMP");
        receit = opcional("RECEIT");
    }
};

QString valorTexto(const db::Statement& s, int i)
{
    return i < 0 ? QString() : s.asString(i);
}

// The entity filter compares the whole code, numerically when both are numbers.
bool mesmaEntidade(const QString& valor, const QString& entidade)
{
    bool a = false, b = false;
    const qint64 x = valor.trimmed().toLongLong(&a);
    const qint64 y = entidade.trimmed().toLongLong(&b);
    return a && b ? x == y : valor.trimmed() == entidade.trimmed();
}

// Money as the screens read it: four decimals.
double dinheiro(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

class Execucao {
public:
    Execucao(data::Tdm& dm, const Pedido& p, const Acompanhamento& ac) : m_dm(dm), m_p(p), m_ac(ac), m_diario(dm, m_res) {}

    Resultado executa()
    {
        if (!fontesClassificadas(m_dm.Conexao))
            return m_res;
        const QString ano = exercicio(m_dm.Conexao);
        QDate de, ate;
        if (!lePeriodo(m_p, ano, m_ac, de, ate))
            return m_res;
        if (!aberturaFeita(m_dm.Conexao) || !pagamentosRateados(m_dm.Conexao))
            return m_res;

        m_res.iniciada = true;
        if (m_ac.iniciada)
            m_ac.iniciada();
        m_diario.abre();

        bool eventoOk = true;
        const qint64 codigo = m_p.evento.trimmed().toLongLong(&eventoOk);
        if (!m_p.todosEventos && (m_p.evento.trimmed().isEmpty() || !eventoOk)) {
            ui::Messages::warning(kAtencao, QStringLiteral("Marque a opção todos ou identifique pelo menos um evento para ser lançado!"));
            return m_res;
        }
        if (m_ac.lancando)
            m_ac.lancando();

        m_escopo.de = de;
        m_escopo.ate = ate;
        if (!m_p.todosVinculos) {
            m_escopo.vinGrupo = m_p.vinGrupo;
            m_escopo.vinCodigo = m_p.vinCodigo;
        }
        if (!m_p.todasEntidades)
            m_escopo.entidade = m_p.entidade.trimmed();
        try {
            remove(codigo);
            geraGrupos();
        } catch (const db::DbError& e) {
            ui::Messages::plain(QStringLiteral("O seguinte erro ocorreu:") + e.text());
            throw;
        } catch (const std::exception& e) {
            ui::Messages::plain(QStringLiteral("O seguinte erro ocorreu:") + QString::fromUtf8(e.what()));
            throw;
        }

        if (m_parado) {
            ui::Messages::info(QStringLiteral("Lançamento interrompido pelo usuário!"));
            m_res.fim = Fim::Interrompida;
            return m_res;
        }
        if (m_ac.concluida)
            m_ac.concluida();
        m_diario.fecha();
        m_dm.cdscondia.close();
        ui::Messages::plain(QStringLiteral("Término do Lançamento de Rotina! Verifique se ocorreu algum erro!"));
        m_res.fim = Fim::Concluida;
        return m_res;
    }

private:
    bool parar()
    {
        if (!m_parado && m_ac.parar && m_ac.parar())
            m_parado = true;
        return m_parado;
    }

    // The lines of the period and scope that a run replaces.
    void remove(qint64 codigo)
    {
        QString sql = m_p.todosEventos ? QStringLiteral("DELETE FROM CONDIA_TCE WHERE IE>2 AND IE<>33")
                                       : QStringLiteral("DELETE FROM CONDIA_TCE WHERE EVENTO=") + QString::number(codigo);
        sql += QStringLiteral(" AND DATAE>='") + text::sqlDateMDY(m_escopo.de) + QStringLiteral("' AND ") + QStringLiteral("DATAE<='") +
               text::sqlDateMDY(m_escopo.ate) + QStringLiteral("' ") + evento::condicaoDiario(m_escopo);
        m_dm.Conexao.execute(sql);
    }

    void geraGrupos()
    {
        if (m_ac.maximo) {
            int maximo = 1;
            if (m_p.todosEventos)
                maximo = m_dm.Conexao_TABELA_EVENTOS
                             .scalar(QStringLiteral("SELECT COUNT(*)QUANTOS FROM EVENTO INNER JOIN GRUPO ON EVENTO.EVENTO=GRUPO.EVENTO  "
                                                    "WHERE EVENTO.LANCAMENTO='D'"))
                             .toInt();
            m_ac.maximo(maximo);
        }
        const std::vector<Grupo> grupos = leGrupos(m_dm.Conexao_TABELA_EVENTOS, m_p.evento.trimmed(), m_p.todosEventos);
        for (const Grupo& g : grupos) {
            if (parar())
                break;
            ++m_res.grupos;
            if (m_ac.posicao)
                m_ac.posicao({g.evento, g.grupo, 0});
            if (m_ac.grupo)
                m_ac.grupo(g.evento + QStringLiteral(" -  ") + g.nome + QStringLiteral(" GR:") + g.grupo + QStringLiteral(" ") + g.grupoNome);
            if (!g.sql.trimmed().isEmpty())
                lancaGrupo(g);
            if (m_ac.progresso)
                m_ac.progresso(m_res.grupos);
            m_diario.envia();
        }
    }

    void lancaGrupo(const Grupo& g)
    {
        evento::Comando comando;
        try {
            comando = evento::comandoGrupo(g.sql, g.data, m_escopo);
        } catch (const evento::SemWhere&) {
            ++m_res.gruposIgnorados;
            ui::Messages::warning(kAtencao, QStringLiteral("Evento %1 grupo %2 (%3): %4 O grupo não foi lançado.")
                                                .arg(g.evento, g.grupo, g.grupoNome, evento::SemWhere::texto()));
            return;
        }
        db::Statement s(m_dm.Conexao, comando.sql);
        const bool filtra = !m_escopo.entidade.isEmpty();
        const Colunas col(s, g, filtra);
        s.execute();
        Linha l;
        l.dc = g.dc;
        l.evento = g.evento;
        l.grupo = g.grupo;
        Posicao pos{g.evento, g.grupo, 0};
        while (!parar() && s.fetch()) {
            const QString empresa = valorTexto(s, col.empresa);
            if (filtra && !mesmaEntidade(empresa, m_escopo.entidade))
                continue;
            ++pos.linha;
            if (m_ac.posicao)
                m_ac.posicao(pos);
            l.conta = evento::contaDaLinha(g.conta, g.desdobrar, valorTexto(s, col.desdobrar));
            l.historico = valorTexto(s, col.descricao);
            if (l.historico.isEmpty())
                l.historico = g.nome;
            l.tipo = valorTexto(s, col.tipo);
            l.codlo = valorTexto(s, col.codlo);
            l.extra = valorTexto(s, col.extra);
            l.ndoc = valorTexto(s, col.ndoc);
            l.pkemp = valorTexto(s, col.pkemp);
            l.receit = valorTexto(s, col.receit);
            l.empresa = empresa;
            l.vinGrupo = s.asString(col.vinGrupo);
            l.vinCodigo = s.asString(col.vinCodigo);
            l.data = s.asDateTime(col.dtlan);
            l.valor = dinheiro(s.asDouble(col.valor));
            m_diario.Salva_condia(l);
        }
        s.close();
    }

    data::Tdm& m_dm;
    const Pedido& m_p;
    const Acompanhamento& m_ac;
    Resultado m_res;
    DiarioRotina m_diario;
    evento::Escopo m_escopo;
    bool m_parado = false;
};

} // namespace

Resultado executa(data::Tdm& dm, const Pedido& pedido, const Acompanhamento& ac)
{
    return Execucao(dm, pedido, ac).executa();
}

} // namespace rotina
