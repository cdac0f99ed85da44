// Routine generation of a whole year for all events, against the same
// groups executed server-side as INSERT INTO CONDIA_TCE ... SELECT in the
// same run, at two sizes: N and a fifth of N.
//   bench_rotina [DIR] [--tamanho N]
// DIR holds one demo installation per size, DIR/tamanho-N (built there with
// --sem-pendencias when absent; default bench-data-rotina). About 2,000
// lines per --tamanho unit. Wall time and processor time (the embedded
// server runs in this process) are both printed: on a loaded machine the
// processor-time ratio is the steadier one.
#include "BenchData.h"
#include "data/Udados.h"
#include "demo/Demo.h"
#include "journal/EventStatement.h"
#include "journal/RoutineRun.h"
#include "platform/db/Connection.h"
#include "platform/text/Formats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

namespace {

struct Tempo {
    double parede = 0, cpu = 0;
};

// Count and sums per event, group and account: what two runs must share.
QString resumo(db::Connection& c)
{
    db::Query q(c);
    q.open(QStringLiteral("SELECT EVENTO, GRUPO, BALCO, COUNT(*) N, SUM(COALESCE(DEBIT, 0)) D, SUM(COALESCE(CREDI, 0)) C FROM CONDIA_TCE "
                          "WHERE IE = 3 GROUP BY EVENTO, GRUPO, BALCO"));
    QString s;
    for (; !q.eof(); q.next())
        s += QStringLiteral("%1|%2|%3|%4|%5|%6\n")
                 .arg(q.text(QStringLiteral("EVENTO")), q.text(QStringLiteral("GRUPO")), q.text(QStringLiteral("BALCO")), q.text(QStringLiteral("N")))
                 .arg(q.field(QStringLiteral("D")).toDouble(), 0, 'f', 2)
                 .arg(q.field(QStringLiteral("C")).toDouble(), 0, 'f', 2);
    return s;
}

// The same groups and rows, written by the server: the period spliced as
// the run splices it, the account padded, the title from the chart.
Tempo servidor(db::Connection& ano, db::Connection& eventos, const evento::Escopo& escopo)
{
    db::Query g(eventos);
    g.open(QStringLiteral("SELECT EVENTO.EVENTO, EVENTO.NOME, GRUPO.GRUPO, GRUPO.D_C, GRUPO.DESDOBRAR, GRUPO.CONTA, GRUPO.SQL, GRUPO.DATA "
                          "FROM EVENTO JOIN GRUPO ON GRUPO.EVENTO = EVENTO.EVENTO WHERE EVENTO.LANCAMENTO = 'D' ORDER BY EVENTO.EVENTO, GRUPO.GRUPO"));
    QElapsedTimer t;
    t.start();
    const double cpu0 = bench::processorSeconds();
    {
        db::Transaction tr(ano);
        ano.execute(QStringLiteral("DELETE FROM CONDIA_TCE WHERE IE>2 AND IE NOT IN (33,35,36,37,38) AND DATAE>='%1' AND DATAE<'%2' ")
                        .arg(text::sqlDateMDY(escopo.de), text::sqlDateMDY(escopo.ate.addDays(1))));
        tr.commit();
    }
    for (; !g.eof(); g.next()) {
        const bool desd = !g.text(QStringLiteral("DESDOBRAR")).trimmed().isEmpty();
        const bool debito = g.text(QStringLiteral("D_C")) == QLatin1String("D");
        const QString conta = desd ? QStringLiteral("RPAD(COALESCE(S.DESDOBRAR, ''), 11, '0')") : db::quoted(g.text(QStringLiteral("CONTA")));
        const QString sql = evento::comandoGrupo(g.text(QStringLiteral("SQL")), g.text(QStringLiteral("DATA")), escopo).sql;
        // optional columns the statement does not bring stay null, empty ones too
        QString descricao = db::quoted(g.text(QStringLiteral("NOME")));
        QStringList opcionais;
        {
            db::Statement s(ano, sql);
            if (s.columnIndex(QStringLiteral("DESCRICAO")) >= 0)
                descricao = QStringLiteral("SUBSTRING(COALESCE(NULLIF(S.DESCRICAO, ''), %1) FROM 1 FOR 180)").arg(descricao);
            for (const char* col : {"TIPO", "NDOC", "EXTRA", "CODLO", "PKEMP", "RECEIT", "EMPRESA"})
                opcionais << (s.columnIndex(QLatin1String(col)) >= 0 ? QStringLiteral("NULLIF(TRIM(S.%1), '')").arg(QLatin1String(col)) : QStringLiteral("NULL"));
        }
        db::Transaction tr(ano);
        ano.execute(QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, BALCO, TITCO, DATAE, DISCRI, DEBIT, CREDI, IE, IMP, EVENTO, GRUPO, VINGRUPO, VINCODIGO, "
                                   "TIPO, NDOC, EXTRA, CODLO, PKEMP, RECEIT, UG) "
                                   "SELECT 0, 0, P.BALCO, SUBSTRING(P.TITCO FROM 1 FOR 30), S.DTLAN, %2, %3, %4, 3, '100', %5, %6, S.VINGRUPO, S.VINCODIGO, %7 "
                                   "FROM (%8) S LEFT JOIN CONPLA_TCE P ON P.BALCO = %1")
                        .arg(conta, descricao, debito ? QStringLiteral("S.VALOR") : QStringLiteral("NULL"),
                             debito ? QStringLiteral("NULL") : QStringLiteral("S.VALOR"), db::quoted(g.text(QStringLiteral("EVENTO"))),
                             g.text(QStringLiteral("GRUPO")), opcionais.join(QStringLiteral(", ")), sql));
        tr.commit();
    }
    return {t.elapsed() / 1000.0, bench::processorSeconds() - cpu0};
}

// One size: its installation, the server-side statements, then the generation.
bool mede(QTextStream& out, const QString& dir, int tamanho)
{
    out << QStringLiteral("--- size %1 (%2)\n").arg(tamanho).arg(dir);
    out.flush();
    const demo::Paths p = bench::instalacao(dir, tamanho);
    qputenv("DIARIO_DIR", dir.toUtf8());
    data::Tdm dm;
    const QString ano = dm.Conexao.scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toString().trimmed();
    // the run needs the opening entries; one line stands for them
    if (dm.Conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE < 3")).toInt() == 0) {
        db::Transaction tr(dm.Conexao);
        dm.Conexao.execute(QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, DISCRI) VALUES (0, 1, '01/01/%1', 'ABERTURA')").arg(ano));
        tr.commit();
    }

    rotina::Pedido pedido;
    pedido.de = QStringLiteral("01/01/") + ano;
    pedido.ate = QStringLiteral("31/12/") + ano;
    evento::Escopo escopo;
    escopo.de = QDate(ano.toInt(), 1, 1);
    escopo.ate = QDate(ano.toInt(), 12, 31);

    // both replace a year of lines left by the previous phase (or run)
    const long antes = bench::residentKb("VmRSS:");
    const Tempo base = servidor(dm.Conexao, dm.Conexao_TABELA_EVENTOS, escopo);
    const long linhasServidor = dm.Conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 3")).toLongLong();
    out << QStringLiteral("server-side DELETE + INSERT ... SELECT: %1 lines in %2 s (%3 lines/s), processor %4 s; peak memory so far %5 MB\n")
               .arg(linhasServidor).arg(base.parede, 0, 'f', 2).arg(qRound(linhasServidor / base.parede)).arg(base.cpu, 0, 'f', 2)
               .arg(bench::residentKb("VmHWM:") / 1024);
    out.flush();
    const QString doServidor = resumo(dm.Conexao);

    QElapsedTimer t;
    t.start();
    const double cpu0 = bench::processorSeconds();
    const rotina::Resultado r = rotina::executa(dm, pedido);
    const Tempo gen{t.elapsed() / 1000.0, bench::processorSeconds() - cpu0};
    out << QStringLiteral("generation: %1 lines, %2 groups in %3 s (%4 lines/s), processor %5 s; messages: %6\n")
               .arg(r.gravadas.linhas).arg(r.grupos).arg(gen.parede, 0, 'f', 2).arg(qRound(r.gravadas.linhas / gen.parede)).arg(gen.cpu, 0, 'f', 2)
               .arg(r.mensagens.textos().join(QStringLiteral(" / ")));
    const bool mesmas = resumo(dm.Conexao) == doServidor;
    out << QStringLiteral("size %1: ratio %2 (target <= 1.5); processor-time ratio %3\n")
               .arg(tamanho).arg(gen.parede / base.parede, 0, 'f', 2).arg(gen.cpu / base.cpu, 0, 'f', 2);
    out << QStringLiteral("same lines as the server-side statements: %1\n").arg(mesmas ? QStringLiteral("yes") : QStringLiteral("NO"));
    out << QStringLiteral("memory: resident before the runs %1 MB, peak so far %2 MB (target < 150)\n")
               .arg(antes / 1024).arg(bench::residentKb("VmHWM:") / 1024);
    out.flush();
    return mesmas;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QString dir = QStringLiteral("bench-data-rotina");
    int tamanho = 260;
    bench::args(app.arguments(), dir, tamanho);
    bool ok = true;
    try {
        // the small size first: the peak memory printed after it is its own
        for (int n : {std::max(1, tamanho / 5), tamanho})
            ok = mede(out, QStringLiteral("%1/tamanho-%2").arg(dir).arg(n), n) && ok;
    } catch (const db::DbError& e) {
        out << "Erro: " << e.text() << "\n";
        return 1;
    } catch (const std::exception& e) {
        out << "Erro: " << e.what() << "\n";
        return 1;
    }
    return ok ? 0 : 1;
}
