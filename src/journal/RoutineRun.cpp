#include "RoutineRun.h"

#include "ContaLancamento.h"
#include "EscritorDiario.h"
#include "EventStatement.h"
#include "data/Udados.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/text/Formats.h"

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

using mensagens::kAtencao;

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
bool fontesClassificadas(db::Connection& ano, mensagens::Lista& msgs)
{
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
    return q.eof() ? QString() : q.text(QStringLiteral("MEXER")).trimmed();
}

// A date as typed; an invalid one is said and thrown on.
QDate converteData(const QString& texto, mensagens::Lista& msgs)
{
    QDate d;
    if (text::strToDate(texto, d))
        return d;
    const QString erro = QStringLiteral("'%1' não é uma data válida").arg(texto);
    msgs.simples(QStringLiteral("Data inválida! Verifique!") + erro);
    throw std::runtime_error(erro.toStdString());
}

// Steps of the period: presence, then the end and the start date.
bool lePeriodo(const Pedido& p, const QString& ano, const Acompanhamento& ac, mensagens::Lista& msgs, QDate& de, QDate& ate)
{
    auto foco = [&](Campo c) {
        if (ac.foco)
            ac.foco(c);
    };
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
    for (Campo c : {Campo::Ate, Campo::De}) {
        const QDate d = converteData(c == Campo::De ? p.de : p.ate, msgs);
        if (QString::number(d.year()) != ano) {
            msgs.aviso(kAtencao, QStringLiteral("Ano não corresponde ao exercício atual!"));
            foco(c);
        }
        (c == Campo::De ? de : ate) = d;
    }
    return true;
}

bool aberturaFeita(db::Connection& ano, mensagens::Lista& msgs)
{
    if (temLinha(ano, QStringLiteral("SELECT * FROM CONDIA_TCE WHERE IE<3")))
        return true;
    msgs.simples(QStringLiteral("Execute primeiramente o \"Lançamento Anual Inicial\"."));
    return false;
}

bool pagamentosRateados(db::Connection& ano, mensagens::Lista& msgs)
{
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

// The routine's lines: the account falls back to the nearest code of the
// chart with more trailing zeros; a refused line is left out of its batch.
escritordiario::Regras regrasRotina()
{
    escritordiario::Regras r;
    r.aproxima = true;
    r.semConta = [](const QString& conta) {
        return mensagens::aviso(QStringLiteral("Erro de lançamento"), QStringLiteral("O código ") + conta +
                                    QStringLiteral(" não foi encontrado para lançamento automático! Para evitar erros cadastre-o!"));
    };
    return r;
}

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
    Execucao(data::Tdm& dm, const Pedido& p, const Acompanhamento& ac) : m_dm(dm), m_p(p), m_ac(ac), m_diario(dm, regrasRotina())
    {
        m_msgs.aoAcrescentar = ac.mensagem;
        m_diario.mensagens.aoAcrescentar = [this](const mensagens::Mensagem& m) { m_msgs.acrescenta(m); };
    }

    Resultado executa()
    {
        if (!fontesClassificadas(m_dm.Conexao, m_msgs))
            return resultado();
        const QString ano = exercicio(m_dm.Conexao);
        QDate de, ate;
        if (!lePeriodo(m_p, ano, m_ac, m_msgs, de, ate))
            return resultado();
        if (!aberturaFeita(m_dm.Conexao, m_msgs) || !pagamentosRateados(m_dm.Conexao, m_msgs))
            return resultado();

        m_res.iniciada = true;
        if (m_ac.iniciada)
            m_ac.iniciada();
        m_diario.abre();

        bool eventoOk = true;
        const qint64 codigo = m_p.evento.trimmed().toLongLong(&eventoOk);
        if (!m_p.todosEventos && (m_p.evento.trimmed().isEmpty() || !eventoOk)) {
            m_msgs.aviso(kAtencao, QStringLiteral("Marque a opção todos ou identifique pelo menos um evento para ser lançado!"));
            return resultado();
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
            // each group is committed as it is sent: never inside someone else's transaction
            db::Transaction::recusaSeAberta(m_dm.Conexao);
            remove(codigo);
            geraGrupos();
        } catch (const db::DbError& e) {
            m_msgs.simples(QStringLiteral("O seguinte erro ocorreu:") + e.text());
            throw;
        } catch (const std::exception& e) {
            m_msgs.simples(QStringLiteral("O seguinte erro ocorreu:") + QString::fromUtf8(e.what()));
            throw;
        }

        if (m_parado) {
            m_msgs.informacao(QStringLiteral("Lançamento interrompido pelo usuário!"));
            m_res.fim = Fim::Interrompida;
            return resultado();
        }
        if (m_ac.concluida)
            m_ac.concluida();
        m_diario.fecha();
        m_dm.cdscondia.close();
        m_msgs.simples(QStringLiteral("Término do Lançamento de Rotina! Verifique se ocorreu algum erro!"));
        m_res.fim = Fim::Concluida;
        return resultado();
    }

private:
    Resultado resultado()
    {
        m_res.linhas = m_diario.gravadas;
        m_res.semConta = m_diario.semConta;
        m_res.recusadas = m_diario.recusadas;
        m_res.mensagens = m_msgs;
        m_res.mensagens.aoAcrescentar = nullptr;
        return m_res;
    }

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
            m_msgs.aviso(kAtencao, QStringLiteral("Evento %1 grupo %2 (%3): %4 O grupo não foi lançado.")
                                       .arg(g.evento, g.grupo, g.grupoNome, evento::SemWhere::texto()));
            return;
        }
        db::Statement s(m_dm.Conexao, comando.sql);
        const bool filtra = !m_escopo.entidade.isEmpty();
        const Colunas col(s, g, filtra);
        s.execute();
        escritordiario::Linha l;
        l.debito = g.dc == QLatin1String("D");
        l.ie = 3;
        l.imp = QStringLiteral("100");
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
            l.conta = contalancamento::contaDaLinha(g.conta, g.desdobrar, valorTexto(s, col.desdobrar));
            l.historico = valorTexto(s, col.descricao);
            if (l.historico.isEmpty())
                l.historico = g.nome;
            l.tipo = valorTexto(s, col.tipo);
            l.codlo = valorTexto(s, col.codlo);
            l.extra = valorTexto(s, col.extra);
            l.ndoc = valorTexto(s, col.ndoc);
            l.pkemp = valorTexto(s, col.pkemp);
            l.receit = valorTexto(s, col.receit);
            l.ug = empresa.trimmed().isEmpty() ? QVariant() : QVariant(empresa.trimmed());
            l.vinGrupo = s.asString(col.vinGrupo);
            l.vinCodigo = s.asString(col.vinCodigo);
            l.data = s.asDateTime(col.dtlan);
            l.valor = dinheiro(s.asDouble(col.valor));
            m_diario.escreve(l);
        }
        s.close();
    }

    data::Tdm& m_dm;
    const Pedido& m_p;
    const Acompanhamento& m_ac;
    Resultado m_res;
    mensagens::Lista m_msgs;
    escritordiario::Escritor m_diario;
    evento::Escopo m_escopo;
    bool m_parado = false;
};

} // namespace

Resultado executa(data::Tdm& dm, const Pedido& pedido, const Acompanhamento& ac)
{
    return Execucao(dm, pedido, ac).executa();
}

} // namespace rotina
