// Several workstations on one year database for a while: N diario-cli
// processes on a demo reached through a private Firebird server, each
// running a list of jobs over and over, then the journal checked with SQL.
//   bench_soak [DIR] [--estacoes N] [--duracao S] [--tamanho T] [--maximo M] [--limite S]
//              [--semente K] [--comando "ARGS"]... [--conhecida TEXTO]...
// DIR (absent or empty; default a temporary directory removed at the end)
// keeps the installations and soak.log, every run's exit code and stderr.
// --comando replaces the default list (routine of different and of equal
// periods, closing, incorporation, journal checks); --conhecida adds a text
// to the known job messages. Each workstation starts at its own place in
// the list and waits 0 to 300 ms before each command; M commands (default
// 1000) or S seconds (default 180) per workstation, a run longer than
// --limite (default 300 s) is killed.
// Exit 1 is a job done with findings; a run that exits 2 must say one of the
// known job messages, else it counts as a failure. At the end: no two
// journal lines share SEQ; the routine lines per event, group and month are
// those the list leaves when run once, one command after another, on a fresh
// copy; the closing is run once more alone and the books check
// (diario-cli confere) must end with 0 (the fresh copy's result is printed
// beside it). Prints the figures and exits 1 when a check failed.
#include "Estacoes.h"
#include "ServidorPrivado.h"
#include "TestDatabases.h"

#include "data/Credentials.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

QString cargaMedia()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

QStringList padrao()
{
    // the writers agree to redo the closing another workstation keeps making
    return {QStringLiteral("rotina --de 01/01/2008 --ate 31/01/2008 --refazer-encerramento"),
            QStringLiteral("rotina --de 01/02/2008 --ate 29/02/2008 --refazer-encerramento"), QStringLiteral("checagem"),
            QStringLiteral("rotina --de 01/01/2008 --ate 31/03/2008 --refazer-encerramento"),
            QStringLiteral("incorpora aquisicoes --refazer-encerramento"),
            QStringLiteral("rotina --de 01/01/2008 --ate 31/01/2008 --refazer-encerramento"), QStringLiteral("final --data 31/12/2008")};
}

// What a job says when it refuses to run because another workstation holds
// its scope, or because of what the books hold, as diario-cli prints it.
QStringList conhecidas()
{
    // the job runner's refusals: another job on the scope, a closed period not confirmed
    return {QStringLiteral("Outro trabalho está em andamento"), QStringLiteral("Nada foi alterado: o diário está encerrado em")};
}

struct Figuras {
    int execucoes = 0, ok = 0, achados = 0, recusas = 0, falhas = 0;
    qint64 msTotal = 0;
};

QStringList argsDe(const QString& dir, const QString& comando)
{
    return QStringList{QStringLiteral("--dir"), dir} + QProcess::splitCommand(comando);
}

testing::Rodada executaSo(const QString& dir, const QString& comando, int limiteMs)
{
    return testing::executaJuntas(QStringLiteral(DIARIO_CLI), {{argsDe(dir, comando), {}, 0}}, limiteMs).constFirst();
}

// A failed run's message: its last lines on stderr but the routine's groups,
// the transaction's number left out so that the same failure groups together.
QString mensagemDe(const QString& erros)
{
    QStringList linhas;
    for (const QString& l : erros.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!l.contains(QLatin1String(" GR:")))
            linhas << l.trimmed();
    QString m = linhas.mid(std::max(0, int(linhas.size()) - 4)).join(QStringLiteral(" / "));
    m.replace(QRegularExpression(QStringLiteral("transaction number is \\d+")), QStringLiteral("transaction number is N"));
    return m;
}

// Routine lines per event, group and month: "EVENTO|GRUPO|MES" -> lines.
QMap<QString, int> linhasDaRotina(db::Connection& c)
{
    db::Query q(c);
    q.open(QStringLiteral("SELECT EVENTO, GRUPO, EXTRACT(MONTH FROM DATAE) MES, COUNT(*) N FROM CONDIA_TCE WHERE IE = 3 "
                          "GROUP BY EVENTO, GRUPO, EXTRACT(MONTH FROM DATAE)"));
    QMap<QString, int> m;
    for (; !q.eof(); q.next())
        m.insert(QStringLiteral("%1|%2|%3").arg(q.text(QStringLiteral("EVENTO")).trimmed(), q.text(QStringLiteral("GRUPO")).trimmed(),
                                                q.text(QStringLiteral("MES"))),
                 q.field(QStringLiteral("N")).toInt());
    return m;
}

// SEQ values that more than one journal line holds; the first few in `exemplos`.
int repetidas(db::Connection& c, QStringList* exemplos)
{
    db::Query q(c);
    q.open(QStringLiteral("SELECT SEQ, COUNT(*) N FROM CONDIA_TCE GROUP BY SEQ HAVING COUNT(*) > 1 ORDER BY SEQ"));
    int n = 0;
    for (; !q.eof(); q.next())
        if (++n <= 5 && exemplos)
            *exemplos << QStringLiteral("SEQ %1: %2 linhas").arg(q.text(QStringLiteral("SEQ")), q.text(QStringLiteral("N")));
    return n;
}

int executa(const QStringList& argv)
{
    QTextStream saida(stdout);
    QString dir;
    int estacoes = 6, duracao = 180, tamanho = 2, maximo = 1000, limite = 300;
    quint32 semente = 1;
    QStringList comandos, saber = conhecidas();
    for (int i = 1; i < argv.size(); ++i) {
        const QString a = argv[i];
        const QString v = argv.value(i + 1);
        auto numero = [&](int& n) {
            n = v.toInt();
            ++i;
        };
        if (a == QLatin1String("--estacoes"))
            numero(estacoes);
        else if (a == QLatin1String("--duracao"))
            numero(duracao);
        else if (a == QLatin1String("--tamanho"))
            numero(tamanho);
        else if (a == QLatin1String("--maximo"))
            numero(maximo);
        else if (a == QLatin1String("--limite"))
            numero(limite);
        else if (a == QLatin1String("--semente")) {
            semente = v.toUInt();
            ++i;
        } else if (a == QLatin1String("--comando")) {
            comandos << v;
            ++i;
        } else if (a == QLatin1String("--conhecida")) {
            saber << v;
            ++i;
        } else if (!a.startsWith(QLatin1String("--")) && dir.isEmpty())
            dir = a;
        else {
            fprintf(stderr, "opção não reconhecida: %s\n", qPrintable(a));
            return 2;
        }
    }
    if (comandos.isEmpty())
        comandos = padrao();
    if (estacoes < 1 || duracao < 1 || tamanho < 1 || maximo < 1 || limite < 1) {
        fprintf(stderr, "--estacoes, --duracao, --tamanho, --maximo e --limite pedem números positivos\n");
        return 2;
    }

    std::unique_ptr<QTemporaryDir> temporario;
    if (dir.isEmpty()) {
        temporario = std::make_unique<QTemporaryDir>();
        dir = temporario->path();
    } else if (QDir(dir).exists() && !QDir(dir).isEmpty()) {
        fprintf(stderr, "%s não está vazio\n", qPrintable(dir));
        return 2;
    }
    dir = QDir(dir).absolutePath();
    QDir().mkpath(dir);

    const QString cargaInicio = cargaMedia();
    testing::ServidorPrivado servidor;
    const QString falhou = servidor.inicia(testing::usuariosDoModulo());
    if (!falhou.isEmpty()) {
        fprintf(stderr, "servidor Firebird privado: %s\n", qPrintable(falhou));
        return 2;
    }
    saida << "servidor privado em " << servidor.host() << Qt::endl;

    demo::Options opt;
    opt.dir = dir + QStringLiteral("/estacoes");
    opt.tamanho = tamanho;
    opt.pendencias = false;
    QElapsedTimer t;
    t.start();
    const demo::Paths p = testing::demoNoServidor(servidor, opt);
    const demo::Paths ref = testing::copiaDemoNoServidor(servidor, opt.dir, dir + QStringLiteral("/referencia"));
    saida << "demo --tamanho " << tamanho << " criada em " << t.elapsed() / 1000.0 << " s" << Qt::endl;

    // the opening once on each, before the workstations start
    for (const QString& d : {opt.dir, dir + QStringLiteral("/referencia")}) {
        const testing::Rodada r = executaSo(d, QStringLiteral("abertura"), limite * 1000);
        if (r.codigo != 0 && r.codigo != 1) {
            fprintf(stderr, "abertura em %s: %d\n%s", qPrintable(d), r.codigo, qPrintable(r.erros));
            return 2;
        }
    }
    // the reference: the list once, one command after another, the closing last
    QStringList sequencia = comandos;
    for (const QString& c : comandos)
        if (c.startsWith(QLatin1String("final"))) {
            sequencia.removeAll(c);
            sequencia << c;
        }
    for (const QString& c : sequencia) {
        const testing::Rodada r = executaSo(dir + QStringLiteral("/referencia"), c, limite * 1000);
        if (!r.terminou())
            fprintf(stderr, "referência, %s: não terminou\n%s", qPrintable(c), qPrintable(r.erros));
    }
    const testing::Rodada confereRef = executaSo(dir + QStringLiteral("/referencia"), QStringLiteral("confere"), limite * 1000);

    QFile log(dir + QStringLiteral("/soak.log"));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        fprintf(stderr, "não foi possível gravar %s\n", qPrintable(log.fileName()));
        return 2;
    }
    QTextStream registro(&log);

    QRandomGenerator sorte(semente);
    QList<testing::Estacao> lista;
    for (int e = 0; e < estacoes; ++e) {
        testing::Estacao est;
        for (int k = 0; k < comandos.size(); ++k)
            est.comandos << testing::Pedido{argsDe(opt.dir, comandos[(e + k) % comandos.size()]), {}, int(sorte.bounded(301))};
        lista << est;
    }
    QMap<QString, Figuras> figuras;
    QMap<QString, int> desconhecidas; // "command: exit: message" -> runs
    QElapsedTimer relogio;
    relogio.start();
    saida << estacoes << " estações por até " << duracao << " s (" << maximo << " comandos cada), carga média " << cargaInicio << Qt::endl;
    testing::executaEmLaco(QStringLiteral(DIARIO_CLI), lista, qint64(duracao) * 1000, maximo, limite * 1000,
                           [&](int e, int indice, const testing::Rodada& r) {
                               const QString comando = comandos[(e + indice) % comandos.size()];
                               Figuras& f = figuras[comando];
                               ++f.execucoes;
                               f.msTotal += r.duracaoMs;
                               QString situacao;
                               if (r.terminou() && r.codigo == 0) {
                                   ++f.ok;
                                   situacao = QStringLiteral("0");
                               } else if (r.terminou() && r.codigo == 1) {
                                   ++f.achados;
                                   situacao = QStringLiteral("1");
                               } else {
                                   bool conhecida = false;
                                   if (r.terminou() && r.codigo == 2)
                                       for (const QString& s : saber)
                                           conhecida = conhecida || r.erros.contains(s);
                                   situacao = r.esgotado ? QStringLiteral("esgotado")
                                              : r.naoIniciou ? QStringLiteral("não iniciou")
                                              : r.sinal ? QStringLiteral("sinal %1").arg(r.sinal)
                                                        : QString::number(r.codigo);
                                   if (conhecida)
                                       ++f.recusas;
                                   else {
                                       ++f.falhas;
                                       ++desconhecidas[QStringLiteral("%1: %2: %3").arg(comando, situacao, mensagemDe(r.erros))];
                                   }
                               }
                               registro << QStringLiteral("[%1 ms] estação %2: %3 -> %4 (%5 ms)\n")
                                               .arg(r.inicioMs).arg(e).arg(comando, situacao).arg(r.duracaoMs);
                               for (const QString& l : r.erros.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                                   registro << "    " << l << '\n';
                           });
    const double segundos = relogio.elapsed() / 1000.0;
    const QString cargaFim = cargaMedia();

    // the closing again alone, so that the books check sees it over the last lines
    QStringList achados;
    for (const QString& c : comandos)
        if (c.startsWith(QLatin1String("final"))) {
            const testing::Rodada r = executaSo(opt.dir, c, limite * 1000);
            if (r.codigo != 0)
                achados << QStringLiteral("%1 sozinho terminou com %2: %3").arg(c).arg(r.codigo).arg(mensagemDe(r.erros));
            break;
        }

    int seqRepetidas = 0, seqRepetidasRef = 0;
    QStringList exemplos;
    QStringList rotinaDiferente;
    try {
        auto ano = testing::connect(servidor.caminho(p.yearDb), data::yearCredential());
        seqRepetidas = repetidas(*ano, &exemplos);
        const QMap<QString, int> aqui = linhasDaRotina(*ano);
        auto conexaoRef = testing::connect(servidor.caminho(ref.yearDb), data::yearCredential());
        seqRepetidasRef = repetidas(*conexaoRef, nullptr);
        const QMap<QString, int> esperado = linhasDaRotina(*conexaoRef);
        QStringList chaves = aqui.keys() + esperado.keys();
        chaves.removeDuplicates();
        chaves.sort();
        for (const QString& k : chaves)
            if (aqui.value(k) != esperado.value(k))
                rotinaDiferente << QStringLiteral("%1: %2 linhas, uma geração dá %3").arg(k).arg(aqui.value(k)).arg(esperado.value(k));
    } catch (const db::DbError& e) {
        achados << QStringLiteral("consulta ao diário: ") + e.text();
    }
    const testing::Rodada confere = executaSo(opt.dir, QStringLiteral("confere"), limite * 1000);

    saida << "\ncomando | execuções | 0 | 1 (achados) | recusas | falhas | média (s)\n";
    Figuras total;
    for (auto it = figuras.cbegin(); it != figuras.cend(); ++it) {
        const Figuras& f = it.value();
        saida << it.key() << " | " << f.execucoes << " | " << f.ok << " | " << f.achados << " | " << f.recusas << " | " << f.falhas << " | "
              << QString::number(f.execucoes ? f.msTotal / 1000.0 / f.execucoes : 0, 'f', 2) << '\n';
        total.execucoes += f.execucoes;
        total.recusas += f.recusas;
        total.falhas += f.falhas;
    }
    saida << "total: " << total.execucoes << " execuções, " << total.recusas << " recusas, " << total.falhas << " falhas em "
          << QString::number(segundos, 'f', 1) << " s; carga média no início " << cargaInicio << ", no fim " << cargaFim << "\n\n";

    bool bom = achados.isEmpty();
    auto verifica = [&](bool ok, const QString& nome, const QStringList& detalhes) {
        saida << (ok ? "OK     " : "FALHOU ") << nome << '\n';
        for (const QString& d : detalhes.mid(0, 20))
            saida << "       " << d << '\n';
        if (detalhes.size() > 20)
            saida << "       ... e mais " << detalhes.size() - 20 << '\n';
        bom = bom && ok;
    };
    verifica(seqRepetidas == 0,
             QStringLiteral("SEQ único no diário (%1 valores repetidos; com os comandos um após o outro numa cópia nova, %2)")
                 .arg(seqRepetidas)
                 .arg(seqRepetidasRef),
             exemplos);
    verifica(rotinaDiferente.isEmpty(), QStringLiteral("linhas da rotina por evento, grupo e mês iguais às de uma geração"), rotinaDiferente);
    QList<std::pair<int, QString>> porVezes;
    for (auto it = desconhecidas.cbegin(); it != desconhecidas.cend(); ++it)
        porVezes.append({it.value(), it.key()});
    std::sort(porVezes.begin(), porVezes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList falhas;
    for (const auto& [vezes, texto] : porVezes)
        falhas << QStringLiteral("%1x %2").arg(vezes).arg(texto);
    verifica(desconhecidas.isEmpty(), QStringLiteral("saídas diferentes de 0 e 1 com mensagens conhecidas"), falhas);
    // the same commands one after another on a fresh copy tell what the jobs leave without a second workstation
    verifica(confere.codigo == 0,
             QStringLiteral("diario-cli confere termina com 0 (terminou com %1; com os comandos um após o outro numa cópia nova, %2)")
                 .arg(confere.terminou() ? confere.codigo : -1)
                 .arg(confereRef.terminou() ? confereRef.codigo : -1),
             confere.codigo == 0 ? QStringList{} : (confere.saida + confere.erros).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    for (const QString& a : achados)
        saida << "FALHOU " << a << '\n';
    if (!temporario)
        saida << "registro de cada execução em " << log.fileName() << '\n';
    saida.flush();
    return bom ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        return executa(app.arguments());
    } catch (const db::DbError& e) {
        fprintf(stderr, "%s\n", qPrintable(e.text()));
    } catch (const std::exception& e) {
        fprintf(stderr, "%s\n", e.what());
    }
    return 2;
}
