#include "OpeningRun.h"

#include "OpeningChecks.h"
#include "data/Udados.h"
#include "platform/ui/Messages.h"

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
    m_buffer.append();
    m_buffer.fieldByName(QStringLiteral("VINGRUPO")).setValue(vingrupo);
    m_buffer.fieldByName(QStringLiteral("VINCODIGO")).setValue(vincodigo);
    db::ClientDataSet& plano = m_dm.cdsConpla;
    if (!plano.isActive())
        plano.open();
    if (plano.locate(QStringLiteral("Balco"), conta)) {
        m_buffer.fieldByName(QStringLiteral("BALCO")).setValue(conta);
        m_buffer.fieldByName(QStringLiteral("TITCO")).setValue(plano.fieldByName(QStringLiteral("TITCO")).asString().left(30));
    } else {
        ui::Messages::warning(kAtencao, QStringLiteral("Conta não encontrada no plano de contas para lançamento! ") + conta);
    }
    m_buffer.fieldByName(QStringLiteral("DATAE")).setValue(QDateTime(data, QTime(0, 0)));
    m_buffer.fieldByName(QStringLiteral("DISCRI")).setValue(historico.left(180));
    m_buffer.fieldByName(lado == QLatin1String("D") ? QStringLiteral("DEBIT") : QStringLiteral("CREDI")).setValue(valor);
    m_buffer.fieldByName(QStringLiteral("EVENTO")).setValue(evento);
    m_buffer.fieldByName(QStringLiteral("GRUPO")).setValue(grupo);
    m_buffer.fieldByName(QStringLiteral("IE")).setValue(ie);
    m_buffer.fieldByName(QStringLiteral("IMP")).setValue(QString::number(bloco));
    m_buffer.fieldByName(QStringLiteral("UG")).setValue(ug);
    m_buffer.post();
}

OpeningRun::OpeningRun(data::Tdm& dm) : m_dm(dm)
{
    CDSCONDIA.connection = &dm.Conexao;
    // Only new lines go through the buffer: no need to fetch the journal.
    CDSCONDIA.commandText = QStringLiteral("SELECT * FROM CONDIA_TCE WHERE SEQUENCIA IS NULL");
    CDSCONDIA.tableName = QStringLiteral("CONDIA_TCE");
    CDSCONDIA.updateMode = db::UpdateMode::WhereKeyOnly;
    db::FieldSpec seq;
    seq.name = QStringLiteral("SEQUENCIA");
    seq.inKey = true;
    seq.inUpdate = false;
    CDSCONDIA.declareField(seq);
    CDSCONDIA.onReconcileError = [](db::ClientDataSet&, const QString& error, db::UpdateKind) {
        ui::Messages::warning(kAtencao, data::Tdm::textoErroGravacao(error));
        return db::ReconcileAction::Abort;
    };
    CDSCONDIA.afterOpen = [this](db::ClientDataSet&) {
        m_dm.ContadorSeq = int(m_dm.Conexao.scalar(QStringLiteral("select count(*) as quantos from condia_TCE")).toLongLong());
    };
    CDSCONDIA.onNewRecord = [](db::ClientDataSet& ds) { ds.fieldByName(QStringLiteral("SEQUENCIA")).setValue(0); };
    CDSCONDIA.afterInsert = [this](db::ClientDataSet& ds) {
        ++m_dm.ContadorSeq;
        ds.fieldByName(QStringLiteral("SEQ")).setValue(m_dm.ContadorSeq);
    };
}

bool OpeningRun::existemLinhas(int ie)
{
    db::Query q(m_dm.Conexao);
    q.open(QStringLiteral("SELECT * from condia_TCE where ie=%1").arg(ie));
    return !q.isEmpty();
}

void OpeningRun::abreBuffer()
{
    CDSCONDIA.close();
    CDSCONDIA.open();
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
    if (!CDSCONDIA.isActive())
        CDSCONDIA.open();
    if ((opcoes.saldos || opcoes.eventos) && !opcoes.reinicializar && existemLinhas(1)) {
        r.recusado = true;
        return r;
    }
    EscritorDiario w(m_dm, CDSCONDIA);
    bool eventosOk = true, recusada = false;
    try {
        db::Transaction t(m_dm.Conexao);
        db::Query cli(m_dm.Conexao);
        cli.open(QStringLiteral("select * from cadcli"));
        w.data = QDate(inteiro(cli.text(QStringLiteral("MEXER"))), 1, 1);
        cli.close();
        if (opcoes.eventos)
            m_dm.Conexao.execute(QStringLiteral("Delete from condia_TCE where ie=2"));
        if (opcoes.saldos)
            lancaSaldos(w, r.mensagens);
        if (opcoes.eventos)
            eventosOk = lancaEventos(w);
        // A refused line undoes the whole opening: the year never keeps half of it.
        recusada = CDSCONDIA.applyUpdates(0) > 0;
        if (!recusada)
            t.commit();
    } catch (...) {
        CDSCONDIA.cancelUpdates();
        throw;
    }
    if (recusada) {
        abreBuffer();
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
        passo(Passo::Eventos, eventosOk, r);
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
        const ResultadoConferencia c = conferencia(m_dm.Conexao, arquivoErros());
        for (const mensagens::Mensagem& m : c.mensagens.itens())
            r.mensagens.acrescenta(m);
        r.problemas = c.encontrou;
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
    // lines of accounts without link are this step's too: a second run must not double them
    m_dm.Conexao.execute(QStringLiteral("Delete from condia_TCE where ie=1 and ((balco like '1111%') OR (balco like '24320%') OR (balco IS NULL) OR (balco = '')) "));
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

bool OpeningRun::lancaEventos(EscritorDiario& w)
{
    try {
        db::Query ev(m_dm.Conexao_TABELA_EVENTOS);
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
        return true;
    } catch (const std::exception&) {
        if (CDSCONDIA.state() != db::DataSetState::Browse)
            CDSCONDIA.cancel();
        return false;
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
