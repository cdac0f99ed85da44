/*
 * Runs the routine booking. It first checks the request: sources classified, the period, the
 * opening done, payments apportioned, and the event present. Then, inside a trabalho run, it
 * deletes the period's routine lines from CONDIA_TCE and rebooks each routine event by running its
 * groups' SQL and writing the rows through the journal writer. Each event runs under a savepoint.
 * When an event is refused, the user either goes on without it (the savepoint is rolled back and
 * the writer's totals restored) or undoes the whole run. Geracao holds the state of one call, and
 * the check messages are merged with the run's in resultado.
 */
#include "RoutineRun.h"

#include "ContaLancamento.h"
#include "EscritorDiario.h"
#include "EventStatement.h"
#include "data/Udados.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/text/Formats.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace rotina {

// For evento "010", grupo "02" and linha 5 this gives "EV:010 - GR:02 - REGISTRO: 5"; a linha of 0
// leaves out the REGISTRO part.
QString textoRegistro(const Posicao& p)
{
    QString t = QStringLiteral("EV:") + p.evento + QStringLiteral(" - GR:") + p.grupo;
    if (p.linha > 0)
        t += QStringLiteral(" - REGISTRO: ") + QString::number(p.linha);
    return t;
}

namespace {

using mensagens::kAtencao;

const QString kNadaAlterado = QStringLiteral("Nada foi alterado.");

// The source checks group their OR as their messages mean: the statements
// as they stood also matched rows of the other kind of ficha.
struct VerificacaoFonte {
    const char* sql;
    const char* mensagem;
};
// Each statement finds records still lacking a classification; a single row is enough to show its
// message.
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

// Only the first row matters: the query is opened and tested for eof, nothing is read.
bool temLinha(db::Connection& c, const QString& sql)
{
    db::Query q(c);
    q.open(sql);
    return !q.eof();
}

// All four run; any message refuses the run.
bool fontesClassificadas(db::Connection& ano, mensagens::Lista& msgs)
{
    // Every check runs even after one fails, so all missing classifications are reported in one
    // go.
    bool ok = true;
    for (const VerificacaoFonte& v : kVerificacoes)
        if (temLinha(ano, QString::fromUtf8(v.sql))) {
            msgs.aviso(kAtencao, QString::fromUtf8(v.mensagem));
            ok = false;
        }
    return ok;
}

QString exercicio(db::Connection& ano)
{
    db::Query q(ano);
    q.open(QStringLiteral("select * from cadcli"));
    // The fiscal year is MEXER of the first cadcli row; with no row it is empty, and lePeriodo's
    // year comparison then fails for every date.
    return q.eof() ? QString() : q.text(QStringLiteral("MEXER")).trimmed();
}

// A date as typed; an invalid one is said.
std::optional<QDate> converteData(const QString& texto, mensagens::Lista& msgs)
{
    QDate d;
    // the database takes four-digit years only
    if (text::strToDate(texto, d) && d.year() >= 1 && d.year() <= 9999)
        return d;
    // The message repeats the text as typed so the user sees which field was wrong.
    msgs.simples(QStringLiteral("Data inválida! Verifique!'%1' não é uma data válida").arg(texto));
    return std::nullopt;
}

// Steps of the period: presence, then the end and the start date.
bool lePeriodo(const Pedido& p, const QString& ano, const Acompanhamento& ac, mensagens::Lista& msgs, QDate& de, QDate& ate)
{
    auto foco = [&](Campo c) {
        if (ac.foco)
            ac.foco(c);
    };
    // A date field with only the year filled in, e.g. "/  /2008" for ano "2008", counts as not
    // given.
    const QString soAno = QStringLiteral("/  /") + ano;
    if (p.de.trimmed() == soAno) {
        msgs.informacao(QStringLiteral("Especifique a data inicial para efetuar os lançamentos!"));
        foco(Campo::De);
        return false;
    }
    if (p.ate.trimmed() == soAno) {
        msgs.informacao(QStringLiteral("Especifique a data final para efetuar os lançamentos!"));
        foco(Campo::De);
        return false;
    }
    // The end date is converted first, then the start; the first one that fails to convert stops
    // the checks. A year outside the exercise only warns, and the date is still kept.
    for (Campo c : {Campo::Ate, Campo::De}) {
        const std::optional<QDate> d = converteData(c == Campo::De ? p.de : p.ate, msgs);
        if (!d) {
            foco(c);
            return false;
        }
        if (QString::number(d->year()) != ano) {
            msgs.aviso(kAtencao, QStringLiteral("Ano não corresponde ao exercício atual!"));
            foco(c);
        }
        (c == Campo::De ? de : ate) = *d;
    }
    return true;
}

bool aberturaFeita(db::Connection& ano, mensagens::Lista& msgs)
{
    // Lines with IE below 3 are taken as present when the opening has been booked; with none the
    // run is refused.
    if (temLinha(ano, QStringLiteral("SELECT * FROM CONDIA_TCE WHERE IE<3")))
        return true;
    msgs.simples(QStringLiteral("Execute primeiramente o \"Lançamento Anual Inicial\"."));
    return false;
}

bool pagamentosRateados(db::Connection& ano, mensagens::Lista& msgs)
{
    // The left join keeps payment orders with COMP='S' and a nonzero value that have no
    // RATEIO_PAGAMENTO row; any such order refuses the run.
    if (!temLinha(ano, QStringLiteral("SELECT ORDPAG.ORDPG FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON RP.ORDPG=ORDPAG.ORDPG "
                                      "WHERE ID IS NULL AND ORDPAG.COMP='S' AND ORDPAG.VALOR<>0 ")))
        return true;
    msgs.aviso(QStringLiteral("Lançamento interrompido!!!"),
               QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!\r"
                              "Entre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - "
                              "\"6-Efetuar Rateio dos cheques p/ empenhos\""));
    return false;
}

// One group of a routine event, as read from the events database.
struct Grupo {
    QString evento, nome, grupo, grupoNome, sql, data, conta, desdobrar, dc;
};

// The GRUPONOME alias keeps the group's name apart from the event's NOME, which both tables carry.
const QString kGrupos = QStringLiteral(
    "SELECT EVENTO.*,GRUPO.*,GRUPO.NOME GRUPONOME FROM EVENTO INNER JOIN GRUPO ON EVENTO.EVENTO=GRUPO.EVENTO  WHERE EVENTO.LANCAMENTO='D'");

std::vector<Grupo> leGrupos(db::Connection& eventos, const QString& evento, bool todos)
{
    db::Query q(eventos);
    // The ordering by event and then group keeps each event's groups adjacent; trabalha cuts
    // events out of the list on that order.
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

// The event code as the events table keeps it: three digits. Empty for a
// text that is no code of 0 to 999.
QString codigoEvento(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    // For example "7" becomes "007", while "1000", "-1" or "abc" give empty, which confere reports
    // as an unknown event.
    if (!ok || n < 0 || n > 999)
        return {};
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

bool eventoDeRotina(db::Connection& eventos, const QString& codigo)
{
    return temLinha(eventos, QStringLiteral("SELECT EVENTO FROM EVENTO WHERE LANCAMENTO='D' AND EVENTO=") + db::quoted(codigo));
}

QString dataTexto(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The routine's lines: the account falls back to the nearest code of the
// chart with more trailing zeros; a refused line ends its batch (its event
// is refused).
escritordiario::Regras regrasRotina()
{
    escritordiario::Regras r;
    r.aproxima = true;
    // With paraNaRecusa a refused line stops its batch, and lancaGrupo then reports the whole
    // event as refused.
    r.paraNaRecusa = true;
    r.semConta = [](const QString& conta) {
        return mensagens::aviso(QStringLiteral("Erro de lançamento"), QStringLiteral("O código ") + conta +
                                    QStringLiteral(" não foi encontrado para lançamento automático! Para evitar erros cadastre-o!"));
    };
    return r;
}

// Column positions of a group's result; -1 for an absent optional one.
struct Colunas {
    int valor = -1, dtlan = -1, vinGrupo = -1, vinCodigo = -1, desdobrar = -1, descricao = -1, tipo = -1, codlo = -1, extra = -1,
        ndoc = -1, pkemp = -1, receit = -1, empresa = -1;
};

// The columns of a prepared group statement; the first required one missing
// is named in `falta`.
std::optional<Colunas> colunasDoGrupo(const db::Statement& s, const Grupo& g, bool entidade, QString& falta)
{
    Colunas c;
    // falta is written only while empty, so it names the first required column missing and later
    // misses do not overwrite it.
    auto exige = [&](const char* nome, int& pos) {
        pos = s.columnIndex(QLatin1String(nome));
        if (pos < 0 && falta.isEmpty())
            falta = QLatin1String(nome);
    };
    auto opcional = [&](const char* nome, int& pos) { pos = s.columnIndex(QLatin1String(nome)); };
    exige("VALOR", c.valor);
    exige("DTLAN", c.dtlan);
    exige("VINGRUPO", c.vinGrupo);
    exige("VINCODIGO", c.vinCodigo);
    // DESDOBRAR is required only when the group declares a desdobrar; EMPRESA is required only
    // when an entity filter is set, since the filter reads it.
    if (g.desdobrar.isEmpty())
        opcional("DESDOBRAR", c.desdobrar);
    else
        exige("DESDOBRAR", c.desdobrar);
    if (entidade)
        exige("EMPRESA", c.empresa);
    else
        opcional("EMPRESA", c.empresa);
    opcional("DESCRICAO", c.descricao);
    opcional("TIPO", c.tipo);
    opcional("CODLO", c.codlo);
    opcional("EXTRA", c.extra);
    opcional("NDOC", c.ndoc);
    opcional("PKEMP", c.pkemp);
    opcional("RECEIT", c.receit);
    if (!falta.isEmpty())
        return std::nullopt;
    return c;
}

QString valorTexto(const db::Statement& s, int i)
{
    // An absent optional column, -1, reads as an empty string, so the line fields it feeds stay
    // empty.
    return i < 0 ? QString() : s.asString(i);
}

// The length a column takes: trailing blanks (of a CHAR source) are dropped.
qsizetype comprimento(const QString& t)
{
    // For example "AB  " counts as 2, so a CHAR column padded past the journal's size is not
    // refused for its blanks.
    qsizetype n = t.size();
    while (n > 0 && t[n - 1] == QLatin1Char(' '))
        --n;
    return n;
}

// The sizes of the journal's text columns, from the catalogue.
QHash<QString, int> tamanhosDoDiario(db::Connection& ano)
{
    QHash<QString, int> t;
    db::Query q(ano);
    // The RDB$ system tables give each character column's length; names are trimmed because the
    // catalogue pads them.
    for (q.open(QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) NOME, F.RDB$CHARACTER_LENGTH TAMANHO FROM RDB$RELATION_FIELDS RF "
                               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                               "WHERE RF.RDB$RELATION_NAME = 'CONDIA_TCE' AND F.RDB$CHARACTER_LENGTH IS NOT NULL"));
         !q.eof(); q.next())
        t.insert(q.text(QStringLiteral("NOME")), q.field(QStringLiteral("TAMANHO")).toInt());
    return t;
}

// The entity filter compares the whole code, numerically when both are numbers.
bool mesmaEntidade(const QString& valor, const QString& entidade)
{
    bool a = false, b = false;
    const qint64 x = valor.trimmed().toLongLong(&a);
    const qint64 y = entidade.trimmed().toLongLong(&b);
    // For example "001" and "1" match as numbers, while "A1" and "a1" are compared as text and do
    // not match.
    return a && b ? x == y : valor.trimmed() == entidade.trimmed();
}

// Money as the screens read it: four decimals.
double dinheiro(double v)
{
    // For example 10.123456 becomes 10.1235.
    return std::round(v * 10000.0) / 10000.0;
}

// A group's statement, prepared before anything is deleted.
struct Preparado {
    std::unique_ptr<db::Statement> comando; // null: a group without SQL, nothing to book
    Colunas colunas;
};

// Why an event cannot be booked.
struct Recusa {
    QString texto;
    bool doBanco = false; // the database refused a line or the statement failed
};

class Geracao {
public:
    // Messages of the checks are passed to the progress callback as soon as they are added.
    Geracao(data::Tdm& dm, const Pedido& p, const trabalho::Progresso& pr, const Acompanhamento& ac)
        : m_dm(dm), m_p(p), m_pr(pr), m_ac(ac), m_diario(dm, regrasRotina())
    {
        m_msgs.aoAcrescentar = pr.mensagem;
    }

    Resultado executa()
    {
        const std::optional<trabalho::Escopo> escopo = confere();
        // The checks are over; from here m_msgs only collects, and no longer forwards to the
        // progress callback.
        m_msgs.aoAcrescentar = nullptr;
        if (!escopo)
            return resultado(trabalho::recusado({}));
        Resultado r = resultado(trabalho::executa(m_dm.Conexao, *escopo, m_pr, [this](trabalho::Execucao& ex) { return trabalha(ex); }));
        // A run that changed nothing returns as is, without closing the journal dataset or adding
        // the closing message.
        if (!r.alterou())
            return r;
        m_dm.cdscondia.close(); // the journal changed under the data module's copy
        if (m_ac.concluida)
            m_ac.concluida(r);
        // Only the closing message is forwarded to the progress callback; the callback is removed
        // again before the result is returned.
        r.mensagens.aoAcrescentar = m_pr.mensagem;
        r.mensagens.simples(QStringLiteral("Término do Lançamento de Rotina! Verifique se ocorreu algum erro!"));
        r.mensagens.aoAcrescentar = nullptr;
        return r;
    }

private:
    // The request's checks, before the run takes its scope; the scope when
    // they pass.
    std::optional<trabalho::Escopo> confere()
    {
        try {
            if (!fontesClassificadas(m_dm.Conexao, m_msgs))
                return std::nullopt;
            const QString ano = exercicio(m_dm.Conexao);
            QDate de, ate;
            if (!lePeriodo(m_p, ano, m_ac, m_msgs, de, ate))
                return std::nullopt;
            if (de > ate) {
                m_msgs.aviso(kAtencao, QStringLiteral("A data inicial é posterior à data final! Verifique o período."));
                if (m_ac.foco)
                    m_ac.foco(Campo::De);
                return std::nullopt;
            }
            if (!aberturaFeita(m_dm.Conexao, m_msgs) || !pagamentosRateados(m_dm.Conexao, m_msgs))
                return std::nullopt;

            // The run counts as started once the period, opening and payment checks pass, even if
            // the event check below still refuses it.
            m_iniciada = true;
            if (m_ac.iniciada)
                m_ac.iniciada();
            if (!m_p.todosEventos && m_p.evento.trimmed().isEmpty()) {
                m_msgs.aviso(kAtencao, QStringLiteral("Marque a opção todos ou identifique pelo menos um evento para ser lançado!"));
                return std::nullopt;
            }
            m_codigo = m_p.todosEventos ? QString() : codigoEvento(m_p.evento);
            // An empty code here means the typed text was no code of 0 to 999, which is reported
            // like an unknown event.
            if (!m_p.todosEventos && (m_codigo.isEmpty() || !eventoDeRotina(m_dm.Conexao_TABELA_EVENTOS, m_codigo))) {
                m_msgs.aviso(kAtencao, QStringLiteral("O evento %1 não existe na tabela de eventos ou não é um evento de rotina! Nada foi alterado.")
                                           .arg(m_p.evento.trimmed()));
                return std::nullopt;
            }
            m_escopo.de = de;
            m_escopo.ate = ate;
            if (!m_p.todosVinculos) {
                m_escopo.vinGrupo = m_p.vinGrupo;
                m_escopo.vinCodigo = m_p.vinCodigo;
            }
            if (!m_p.todasEntidades)
                m_escopo.entidade = m_p.entidade.trimmed();
        } catch (const std::exception& e) {
            // A database error's own text is preferred; m_falhou makes resultado report the run as
            // failed rather than refused.
            const auto* d = dynamic_cast<const db::DbError*>(&e);
            m_msgs.simples(QStringLiteral("O seguinte erro ocorreu: ") + (d ? d->text() : QString::fromUtf8(e.what())) + QStringLiteral("\n\n") +
                           kNadaAlterado);
            m_falhou = true;
            return std::nullopt;
        }
        trabalho::Escopo e;
        e.trabalho = QStringLiteral("Lançamento de rotina");
        e.descricao = descricao();
        e.chaves = trabalho::chavesMeses(trabalho::kRotina, m_escopo.de, m_escopo.ate);
        e.de = m_escopo.de;
        e.ate = m_escopo.ate;
        e.refazerEncerramento = m_p.refazerEncerramento;
        return e;
    }

    // "01/01/2008 a 31/01/2008, todos os eventos, vínculo 001/..., entidade 1"
    QString descricao() const
    {
        QString d = QStringLiteral("%1 a %2, ").arg(dataTexto(m_escopo.de), dataTexto(m_escopo.ate));
        d += m_p.todosEventos ? QStringLiteral("todos os eventos") : QStringLiteral("evento ") + m_codigo;
        if (!m_escopo.vinGrupo.isEmpty() || !m_escopo.vinCodigo.isEmpty())
            d += QStringLiteral(", vínculo %1/%2").arg(m_escopo.vinGrupo, m_escopo.vinCodigo);
        if (!m_escopo.entidade.isEmpty())
            d += QStringLiteral(", entidade ") + m_escopo.entidade;
        return d;
    }

    Resultado resultado(const trabalho::Resultado& t)
    {
        Resultado r;
        // Copies the base part of the run's result; the fields specific to this run are filled in
        // after it.
        static_cast<trabalho::Resultado&>(r) = t;
        if (m_falhou)
            r.fim = trabalho::Fim::Falhou;
        // what the checks said before the run, then the run's own
        r.mensagens = m_msgs;
        for (const mensagens::Mensagem& m : t.mensagens.itens())
            r.mensagens.acrescenta(m);
        r.iniciada = m_iniciada;
        r.grupos = m_grupos;
        r.eventosIgnorados = m_ignorados;
        return r;
    }

    // The lines of the period and scope that a run replaces; the period's
    // last day counts whole. The closing's (35, 36: the runner clears them
    // when the user agrees), the incorporation's (37, 38) and the manual
    // lines (33) are not the routine's.
    QString condicaoRemocao() const
    {
        // The end bound is the day after ate with a strict "<", so lines on the last day with any
        // time part are still deleted. The scope's own condition is appended from
        // evento::condicaoDiario.
        QString sql = QStringLiteral("IE>2 AND IE NOT IN (33,35,36,37,38)");
        if (!m_p.todosEventos)
            sql += QStringLiteral(" AND EVENTO=") + db::quoted(m_codigo);
        sql += QStringLiteral(" AND DATAE>='") + text::sqlDateMDY(m_escopo.de) + QStringLiteral("' AND ") + QStringLiteral("DATAE<'") +
               text::sqlDateMDY(m_escopo.ate.addDays(1)) + QStringLiteral("' ") + evento::condicaoDiario(m_escopo);
        return sql;
    }

    // ------------------------------------------------------------- the run

    trabalho::Fim trabalha(trabalho::Execucao& ex)
    {
        m_ex = &ex;
        m_diario.mensagens.aoAcrescentar = [this](const mensagens::Mensagem& m) { doEscritor(m); };
        if (m_ac.lancando)
            m_ac.lancando();
        // Every statement is prepared and checked before the delete, so a broken group refuses the
        // run while the journal is still untouched.
        const std::vector<Grupo> grupos = leGrupos(m_dm.Conexao_TABELA_EVENTOS, m_codigo, m_p.todosEventos);
        std::vector<Preparado> preparados;
        if (!preparaTodos(grupos, preparados))
            return trabalho::Fim::Recusado;
        // The column sizes are read once per run and then used by motivoDaLinha for every row.
        m_tamanhos = tamanhosDoDiario(m_dm.Conexao);
        m_diario.abre();
        // The maximum is the number of groups when all events run, and 1 otherwise.
        if (ex.progresso().maximo)
            ex.progresso().maximo(m_p.todosEventos ? int(grupos.size()) : 1);

        ex.exclui(QStringLiteral("CONDIA_TCE"), condicaoRemocao());

        // Each pass takes the adjacent groups sharing one event code, relying on leGrupos'
        // ordering.
        for (size_t i = 0; i < grupos.size();) {
            size_t fim = i;
            while (fim < grupos.size() && grupos[fim].evento == grupos[i].evento)
                ++fim;
            if (!lancaEvento(grupos, preparados, i, fim))
                return m_parado ? interrompido() : trabalho::Fim::Recusado;
            i = fim;
        }
        if (ex.parar())
            return interrompido();
        m_diario.fecha();
        ex.gravou(trabalho::Somas{m_diario.gravadas, m_diario.debito, m_diario.credito});
        ex.semConta(m_diario.semConta);
        if (m_ignorados > 0)
            ex.mensagens().aviso(kAtencao, QStringLiteral("%1 evento(s) não foram lançados (veja as mensagens acima).").arg(m_ignorados));
        // Missing accounts or skipped events finish the run as ComAchados instead of Concluido.
        return m_diario.semConta > 0 || m_ignorados > 0 ? trabalho::Fim::ComAchados : trabalho::Fim::Concluido;
    }

    trabalho::Fim interrompido()
    {
        // The writer's unsent lines are dropped so that nothing more is written after the stop.
        m_diario.descarta();
        m_ex->mensagens().informacao(QStringLiteral("Lançamento interrompido pelo usuário!"));
        return trabalho::Fim::Interrompido;
    }

    QString nomeGrupo(const Grupo& g) const { return QStringLiteral("Evento %1 grupo %2 (%3)").arg(g.evento, g.grupo, g.grupoNome); }

    // Every group's statement as the generation splices it, prepared and its
    // columns checked; each broken one is named and the run refused.
    bool preparaTodos(const std::vector<Grupo>& grupos, std::vector<Preparado>& preparados)
    {
        QStringList erros;
        const bool filtra = !m_escopo.entidade.isEmpty();
        for (const Grupo& g : grupos) {
            Preparado p;
            // A group without SQL still gets an entry, so preparados[k] stays paired with
            // grupos[k].
            if (g.sql.trimmed().isEmpty()) {
                preparados.push_back(std::move(p));
                continue;
            }
            try {
                p.comando = std::make_unique<db::Statement>(m_dm.Conexao, evento::comandoGrupo(g.sql, g.data, m_escopo).sql);
                QString falta;
                if (const std::optional<Colunas> c = colunasDoGrupo(*p.comando, g, filtra, falta))
                    p.colunas = *c;
                else
                    erros << QStringLiteral("%1: o comando do grupo não traz a coluna %2.").arg(nomeGrupo(g), falta);
            } catch (const evento::SemWhere&) {
                erros << QStringLiteral("%1: %2").arg(nomeGrupo(g), evento::SemWhere::texto());
            } catch (const db::DbError& e) {
                // A lost connection or an I/O error ends the run; any other database error is
                // collected, and the remaining groups are still checked.
                if (e.connectionLost() || e.ioError())
                    throw;
                erros << QStringLiteral("%1: o comando SQL do grupo está errado: %2").arg(nomeGrupo(g), e.text());
            }
            preparados.push_back(std::move(p));
        }
        if (erros.isEmpty())
            return true;
        m_ex->mensagens().aviso(kAtencao, QStringLiteral("Há grupos de eventos com comando inválido; corrija-os na tabela de eventos.\n\n") +
                                              erros.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + kNadaAlterado);
        return false;
    }

    // What the writer has written, to take back an event left out.
    struct Marca {
        long gravadas, semConta, recusadas;
        double debito, credito;
    };
    // The writer's counters before an event, restored by volta so that the totals leave out a
    // rolled-back event.
    Marca marca() const { return {m_diario.gravadas, m_diario.semConta, m_diario.recusadas, m_diario.debito, m_diario.credito}; }
    void volta(const Marca& m)
    {
        m_diario.gravadas = m.gravadas;
        m_diario.semConta = m.semConta;
        m_diario.recusadas = m.recusadas;
        m_diario.debito = m.debito;
        m_diario.credito = m.credito;
    }

    // The groups [i, fim) of one event, kept together under a savepoint:
    // its debits and credits balance only whole. False: the run ends
    // (stopped or refused).
    bool lancaEvento(const std::vector<Grupo>& grupos, std::vector<Preparado>& preparados, size_t i, size_t fim)
    {
        trabalho::Execucao& ex = *m_ex;
        const QString ponto = QStringLiteral("ROTINA_EVENTO");
        const Marca antes = marca();
        // The savepoint is taken before the event's first group, so rolling back to it removes
        // exactly this event's lines.
        ex.marca(ponto);
        std::optional<Recusa> recusa;
        for (size_t k = i; k < fim && !recusa; ++k) {
            if (ex.parar()) {
                m_parado = true;
                return false;
            }
            recusa = lancaGrupo(grupos[k], preparados[k]);
            if (m_parado)
                return false;
            if (ex.progresso().feitos)
                ex.progresso().feitos(int(recusa ? fim : k + 1));
        }
        if (recusa) {
            // The writer's pending lines of the refused event are dropped before the user is
            // asked.
            m_diario.descarta();
            const Grupo& g = grupos[i];
            const QString pergunta = recusa->texto + QStringLiteral("\n\nContinuar sem o evento %1 (%2)? Os lançamentos deste evento não serão "
                                                                    "gravados. Não: todo o lançamento é desfeito e nada é alterado.")
                                                         .arg(g.evento, g.nome.trimmed());
            if (!ex.pergunta(kAtencao, pergunta)) {
                // Answering no to a database refusal rethrows it as DbError; any other refusal
                // only adds its message and ends the run as refused.
                if (recusa->doBanco)
                    throw db::DbError(recusa->texto);
                ex.mensagens().aviso(kAtencao, recusa->texto + QStringLiteral(" ") + kNadaAlterado);
                return false;
            }
            // Answering yes rolls the journal back to the event's start, restores the totals, and
            // counts the event as skipped (and as one refused line when the database refused it).
            ex.voltaPara(ponto);
            volta(antes);
            ++m_ignorados;
            if (recusa->doBanco)
                ex.recusadas(1);
            ex.mensagens().aviso(kAtencao, recusa->texto + QStringLiteral(" O evento %1 não foi lançado.").arg(g.evento));
        }
        // The savepoint is released both when the event is kept and when it was rolled back.
        ex.libera(ponto);
        return true;
    }

    // A line of the writer: a missing account is told; a refusal is the
    // event's (lancaGrupo names it).
    void doEscritor(const mensagens::Mensagem& m)
    {
        // Messages titled kAtencao are not passed on, because lancaGrupo reports those refusals
        // itself.
        if (m.titulo != kAtencao)
            m_ex->mensagens().acrescenta(m);
    }

    Recusa recusaLinha(const Grupo& g, long linha, const QString& motivo, bool doBanco = false) const
    {
        // For example "Evento 010 grupo 02 (X), registro 5: " followed by the reason.
        return {QStringLiteral("%1, registro %2: %3").arg(nomeGrupo(g)).arg(linha).arg(motivo), doBanco};
    }

    // Why a row cannot be booked; empty when it can.
    QString motivoDaLinha(const db::Statement& s, const Colunas& col, double& valor, QDateTime& data) const
    {
        if (s.isNull(col.valor))
            return QStringLiteral("o valor (VALOR) está vazio.");
        if (!s.tryDouble(col.valor, valor))
            return QStringLiteral("o valor (VALOR) não é um número finito (\"%1\").").arg(s.asString(col.valor).trimmed());
        if (s.isNull(col.dtlan))
            return QStringLiteral("a data (DTLAN) está vazia.");
        if (!s.tryDateTime(col.dtlan, data))
            return QStringLiteral("a data (DTLAN) não é uma data (\"%1\").").arg(s.asString(col.dtlan).trimmed());
        // Only the date part is compared, so any time on the period's first or last day is
        // accepted.
        if (data.date() < m_escopo.de || data.date() > m_escopo.ate)
            return QStringLiteral("a data (DTLAN) %1 está fora do período de %2 a %3.")
                .arg(dataTexto(data.date()), dataTexto(m_escopo.de), dataTexto(m_escopo.ate));
        const std::pair<const char*, int> textos[] = {{"VINGRUPO", col.vinGrupo}, {"VINCODIGO", col.vinCodigo}, {"TIPO", col.tipo},
                                                      {"CODLO", col.codlo},       {"EXTRA", col.extra},         {"NDOC", col.ndoc}};
        for (const auto& [nome, i] : textos) {
            if (i < 0)
                continue;
            // A column with no size in the catalogue (-1) is not checked; for example, a size of 3
            // refuses a VINGRUPO of "0012".
            const int tamanho = m_tamanhos.value(QLatin1String(nome), -1);
            const QString t = s.asString(i);
            if (tamanho >= 0 && comprimento(t) > tamanho)
                return QStringLiteral("o texto da coluna %1 tem %2 caracteres e o diário guarda %3 (\"%4\").")
                    .arg(QLatin1String(nome))
                    .arg(comprimento(t))
                    .arg(tamanho)
                    .arg(t.trimmed());
        }
        return {};
    }

    // The rows of one group, sent in one batch; a refusal leaves the rest
    // of the group unread.
    std::optional<Recusa> lancaGrupo(const Grupo& g, Preparado& p)
    {
        // The group is counted even when it has no statement and books nothing.
        ++m_grupos;
        if (m_ac.posicao)
            m_ac.posicao({g.evento, g.grupo, 0});
        if (m_ex->progresso().etapa)
            m_ex->progresso().etapa(g.evento + QStringLiteral(" -  ") + g.nome + QStringLiteral(" GR:") + g.grupo + QStringLiteral(" ") + g.grupoNome);
        if (!p.comando)
            return std::nullopt;
        db::Statement& s = *p.comando;
        const Colunas& col = p.colunas;
        const bool filtra = !m_escopo.entidade.isEmpty();
        escritordiario::Linha l;
        // Every line of the group is a debit when D_C is "D" and a credit otherwise; all routine
        // lines carry IE 3 and IMP 100.
        l.debito = g.dc == QLatin1String("D");
        l.ie = 3;
        l.imp = QStringLiteral("100");
        l.evento = g.evento;
        l.grupo = g.grupo;
        Posicao pos{g.evento, g.grupo, 0};
        auto falhaDoComando = [&](const db::DbError& e) {
            // A lost connection or an I/O error ends the run; other errors refuse the event, with
            // the number of the row about to be read.
            if (e.connectionLost() || e.ioError())
                throw e;
            return recusaLinha(g, pos.linha + 1, QStringLiteral("o comando do grupo falhou: ") + e.text(), true);
        };
        try {
            s.execute();
        } catch (const db::DbError& e) {
            return falhaDoComando(e);
        }
        // Closes the statement on every way out of the loop, including the early returns and
        // exceptions.
        struct Fecha {
            db::Statement& s;
            ~Fecha() { s.close(); }
        } fecha{s};
        for (;;) {
            if (m_ex->parar()) {
                m_parado = true;
                return std::nullopt;
            }
            try {
                if (!s.fetch())
                    break;
            } catch (const db::DbError& e) {
                return falhaDoComando(e);
            }
            const QString empresa = valorTexto(s, col.empresa);
            // Rows of another entity are skipped before they are numbered, so registro numbers
            // count only the rows that are booked.
            if (filtra && !mesmaEntidade(empresa, m_escopo.entidade))
                continue;
            ++pos.linha;
            if (m_ac.posicao)
                m_ac.posicao(pos);
            double valor = 0;
            const QString motivo = motivoDaLinha(s, col, valor, l.data);
            if (!motivo.isEmpty())
                return recusaLinha(g, pos.linha, motivo);
            l.conta = contalancamento::contaDaLinha(g.conta, g.desdobrar, valorTexto(s, col.desdobrar));
            l.historico = valorTexto(s, col.descricao);
            // A row without its own description takes the event's name as its history.
            if (l.historico.isEmpty())
                l.historico = g.nome;
            l.tipo = valorTexto(s, col.tipo);
            l.codlo = valorTexto(s, col.codlo);
            l.extra = valorTexto(s, col.extra);
            l.ndoc = valorTexto(s, col.ndoc);
            l.pkemp = valorTexto(s, col.pkemp);
            l.receit = valorTexto(s, col.receit);
            // A blank EMPRESA leaves the line's unit null instead of an empty text.
            l.ug = empresa.trimmed().isEmpty() ? QVariant() : QVariant(empresa.trimmed());
            l.vinGrupo = s.asString(col.vinGrupo);
            l.vinCodigo = s.asString(col.vinCodigo);
            l.valor = dinheiro(valor);
            try {
                m_diario.escreve(l);
            } catch (const db::DbError& e) { // a text that is no number for a number column
                if (e.connectionLost() || e.ioError())
                    throw;
                return recusaLinha(g, pos.linha, e.text());
            }
        }
        // envia returns the number of refused lines; the refusal names the row recusadaNaRemessa
        // and the database's message.
        if (m_diario.envia() > 0)
            return recusaLinha(g, m_diario.recusadaNaRemessa, QStringLiteral("o banco de dados recusou a linha: ") + m_diario.erroRecusa, true);
        // The run's point is marked only after something has actually been written.
        if (m_diario.gravadas > 0)
            m_ex->ponto("gravando");
        return std::nullopt;
    }

    data::Tdm& m_dm;
    const Pedido& m_p;
    const trabalho::Progresso& m_pr;
    const Acompanhamento& m_ac;
    mensagens::Lista m_msgs; // the checks' before the run
    escritordiario::Escritor m_diario;
    evento::Escopo m_escopo;
    QString m_codigo; // the one event's code, three digits
    QHash<QString, int> m_tamanhos;
    // Set when trabalha starts; before that, nothing may use it.
    trabalho::Execucao* m_ex = nullptr;
    bool m_iniciada = false;
    bool m_falhou = false;
    // Set when a stop is seen inside a group, so that lancaEvento and trabalha end the run as
    // interrupted.
    bool m_parado = false;
    int m_grupos = 0;
    int m_ignorados = 0;
};

} // namespace

Resultado executa(data::Tdm& dm, const Pedido& pedido, const trabalho::Progresso& p, const Acompanhamento& ac)
{
    // A new Geracao for each call, so no counter or flag carries over between runs.
    return Geracao(dm, pedido, p, ac).executa();
}

} // namespace rotina
