#include "RoutineRun.h"

#include "ContaLancamento.h"
#include "EscritorDiario.h"
#include "EventStatement.h"
#include "TravaGeracao.h"
#include "data/Udados.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/text/Formats.h"

#include <cmath>
#include <optional>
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
    // the database takes four-digit years only
    if (text::strToDate(texto, d) && d.year() >= 1 && d.year() <= 9999)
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

// The event code as the events table keeps it: three digits. Empty for a
// text that is no code of 0 to 999.
QString codigoEvento(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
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
        m_diario.mensagens.aoAcrescentar = [this](const mensagens::Mensagem& m) { doEscritor(m); };
    }

    Resultado executa()
    {
        if (!fontesClassificadas(m_dm.Conexao, m_msgs))
            return resultado();
        const QString ano = exercicio(m_dm.Conexao);
        QDate de, ate;
        if (!lePeriodo(m_p, ano, m_ac, m_msgs, de, ate))
            return resultado();
        if (de > ate) {
            m_msgs.aviso(kAtencao, QStringLiteral("A data inicial é posterior à data final! Verifique o período."));
            if (m_ac.foco)
                m_ac.foco(Campo::De);
            return resultado();
        }
        if (!aberturaFeita(m_dm.Conexao, m_msgs) || !pagamentosRateados(m_dm.Conexao, m_msgs))
            return resultado();

        m_res.iniciada = true;
        if (m_ac.iniciada)
            m_ac.iniciada();
        m_diario.abre();

        const QString codigo = m_p.todosEventos ? QString() : codigoEvento(m_p.evento);
        if (!m_p.todosEventos && m_p.evento.trimmed().isEmpty()) {
            m_msgs.aviso(kAtencao, QStringLiteral("Marque a opção todos ou identifique pelo menos um evento para ser lançado!"));
            return resultado();
        }

        m_escopo.de = de;
        m_escopo.ate = ate;
        if (!m_p.todosVinculos) {
            m_escopo.vinGrupo = m_p.vinGrupo;
            m_escopo.vinCodigo = m_p.vinCodigo;
        }
        if (!m_p.todasEntidades)
            m_escopo.entidade = m_p.entidade.trimmed();
        bool removeu = false;
        try {
            // each group is committed as it is sent: never inside someone else's transaction
            db::Transaction::recusaSeAberta(m_dm.Conexao);
            // all that can fail is read before the removal
            if (!m_p.todosEventos && (codigo.isEmpty() || !eventoDeRotina(m_dm.Conexao_TABELA_EVENTOS, codigo))) {
                m_msgs.aviso(kAtencao, QStringLiteral("O evento %1 não existe na tabela de eventos ou não é um evento de rotina! Nada foi alterado.")
                                           .arg(m_p.evento.trimmed()));
                return resultado();
            }
            const std::vector<Grupo> grupos = leGrupos(m_dm.Conexao_TABELA_EVENTOS, codigo, m_p.todosEventos);
            // held to the end of the run: a second workstation would remove and double these lines
            std::optional<travageracao::Trava> trava;
            try {
                trava.emplace(m_dm.Conexao, de, ate);
            } catch (const travageracao::Ocupada& o) {
                m_msgs.aviso(kAtencao, o.texto());
                return resultado();
            }
            const QString onde = condicaoRemocao(codigo);
            const QDate encerramento = encerramentoNoPeriodo(onde);
            if (encerramento.isValid() && !confirmaEncerramento(encerramento))
                return resultado();
            if (m_ac.lancando)
                m_ac.lancando();
            if (m_ac.maximo)
                m_ac.maximo(m_p.todosEventos ? int(grupos.size()) : 1);
            remove(onde, encerramento);
            removeu = true;
            geraGrupos(grupos);
        } catch (const db::DbError& e) {
            m_diario.descarta();
            m_msgs.simples(QStringLiteral("O seguinte erro ocorreu:") + e.text() + nadaRemovido(removeu));
            throw;
        } catch (const std::exception& e) {
            m_diario.descarta();
            m_msgs.simples(QStringLiteral("O seguinte erro ocorreu:") + QString::fromUtf8(e.what()) + nadaRemovido(removeu));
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
        resumo();
        m_msgs.simples(QStringLiteral("Término do Lançamento de Rotina! Verifique se ocorreu algum erro!"));
        m_res.fim = Fim::Concluida;
        return resultado();
    }

private:
    // A refused line after the first of its group is kept in the result but
    // not told as it comes: one box per group in the window.
    void doEscritor(const mensagens::Mensagem& m)
    {
        const bool recusa = m.titulo == kAtencao; // the lines without account say "Erro de lançamento"
        if (!recusa || m_recusadasNoGrupo++ == 0) {
            m_msgs.acrescenta(m);
            return;
        }
        ++m_repetidas;
        auto ouvinte = std::move(m_msgs.aoAcrescentar);
        m_msgs.acrescenta(m);
        m_msgs.aoAcrescentar = std::move(ouvinte);
        if (m_ac.recusaRepetida)
            m_ac.recusaRepetida(m);
    }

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

    static QString nadaRemovido(bool removeu)
    {
        return removeu ? QString() : QStringLiteral("\n\nNenhum lançamento foi excluído.");
    }

    // What the run said it could not do, once at the end.
    void resumo()
    {
        if (m_res.gruposRecusados > 0)
            m_msgs.aviso(kAtencao, QStringLiteral("%1 grupo(s) não foram lançados: há registros sem valor ou sem data válidos (veja as mensagens acima).")
                                       .arg(m_res.gruposRecusados));
        if (m_repetidas > 0)
            m_msgs.aviso(kAtencao, QStringLiteral("O banco de dados recusou %1 linha(s) no total; foi mostrada a primeira de cada grupo.")
                                       .arg(m_diario.recusadas));
    }

    // The lines of the period and scope that a run replaces; the period's
    // last day counts whole.
    QString condicaoRemocao(const QString& codigo) const
    {
        QString sql = m_p.todosEventos ? QStringLiteral("IE>2 AND IE<>33") : QStringLiteral("EVENTO=") + db::quoted(codigo);
        sql += QStringLiteral(" AND DATAE>='") + text::sqlDateMDY(m_escopo.de) + QStringLiteral("' AND ") + QStringLiteral("DATAE<'") +
               text::sqlDateMDY(m_escopo.ate.addDays(1)) + QStringLiteral("' ") + evento::condicaoDiario(m_escopo);
        return sql;
    }

    // The latest closing line the removal would take, or a null date.
    QDate encerramentoNoPeriodo(const QString& onde)
    {
        const QVariant d = m_dm.Conexao.scalar(QStringLiteral("SELECT MAX(DATAE) FROM CONDIA_TCE WHERE IE IN (35,36) AND ") + onde);
        return d.isNull() ? QDate() : d.toDate();
    }

    bool confirmaEncerramento(const QDate& data)
    {
        const QString pergunta = QStringLiteral("O período contém o encerramento de %1, que será removido pelos lançamentos de rotina "
                                                "(o diário deixará de constar como finalizado). Deseja continuar?")
                                     .arg(dataTexto(data));
        if (m_p.refazerEncerramento || (m_ac.confirmaEncerramento && m_ac.confirmaEncerramento(pergunta)))
            return true;
        m_msgs.aviso(kAtencao, QStringLiteral("Nada foi alterado: o período contém o encerramento de %1. "
                                              "Confirme a remoção do encerramento para lançar este período.")
                                   .arg(dataTexto(data)));
        return false;
    }

    void remove(const QString& onde, const QDate& encerramento)
    {
        db::Transaction t(m_dm.Conexao);
        m_dm.Conexao.execute(QStringLiteral("DELETE FROM CONDIA_TCE WHERE ") + onde);
        // the closing record no longer holds once its lines are gone
        if (encerramento.isValid() && temLinha(m_dm.Conexao, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='FINAL'")))
            m_dm.Conexao.execute(QStringLiteral("DELETE FROM FINAL"));
        t.commit();
        m_res.encerramentoRemovido = encerramento;
    }

    void geraGrupos(const std::vector<Grupo>& grupos)
    {
        for (const Grupo& g : grupos) {
            if (parar())
                break;
            ++m_res.grupos;
            m_recusadasNoGrupo = 0;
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

    // A row without a usable amount or date: nothing of its group is written.
    void recusaGrupo(const Grupo& g, long linha, const QString& motivo)
    {
        m_diario.descarta();
        ++m_res.gruposRecusados;
        m_msgs.aviso(kAtencao, QStringLiteral("Evento %1 grupo %2 (%3), registro %4: %5 O grupo não foi lançado.")
                                   .arg(g.evento, g.grupo, g.grupoNome)
                                   .arg(linha)
                                   .arg(motivo));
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
            double valor = 0;
            if (!s.tryDouble(col.valor, valor))
                return recusaGrupo(g, pos.linha, QStringLiteral("o valor (VALOR) está vazio ou não é um número."));
            if (!s.tryDateTime(col.dtlan, l.data))
                return recusaGrupo(g, pos.linha, QStringLiteral("a data (DTLAN) está vazia ou não é uma data."));
            l.valor = dinheiro(valor);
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
    int m_recusadasNoGrupo = 0; // lines refused in the current group
    long m_repetidas = 0;       // refused lines not shown (after the first of their group)
};

} // namespace

Resultado executa(data::Tdm& dm, const Pedido& pedido, const Acompanhamento& ac)
{
    return Execucao(dm, pedido, ac).executa();
}

} // namespace rotina
