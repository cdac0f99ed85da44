// diario-cli: the batch front end on the same services as the screens.
//   diario-cli [--dir DIR] COMMAND [options]
// Messages go to standard error, results to standard output. Exit status:
// 0 done, 1 done with findings, 2 failed.
#include "data/Udados.h"
#include "platform/report/Output.h"
#include "platform/report/PageList.h"
#include "platform/text/Formats.h"
#include "reports/BalanceteReport.h"
#include "reports/Cabecalho.h"
#include "yearend/ClosingRun.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <map>

namespace {

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

const char* kAjuda =
    "Uso: diario-cli [--dir DIR] COMANDO [opções]\n"
    "  --dir DIR   diretório da instalação (onde está o Kvir.ini); sem ele, DIARIO_DIR ou o diretório do programa\n"
    "\n"
    "Comandos:\n"
    "  final --data DD/MM/AAAA [--escopo consolidado|direta|indireta|entidade|grupo]\n"
    "        [--vinculo GGG[/CCC]] [--entidade N]\n"
    "      Finaliza o diário até a data (lançamentos de encerramento, totais das contas bancárias)\n"
    "      e registra a finalização. --vinculo com o escopo indireta: só o grupo (por entidade da\n"
    "      administração indireta) ou grupo/código (por vínculo). --entidade com os escopos\n"
    "      entidade e grupo: o código da entidade ou do grupo de entidades.\n"
    "  balancete --de DD/MM/AAAA --ate DD/MM/AAAA (--pdf ARQ | --xlsx ARQ | --html DIR | --txt ARQ)\n"
    "      Balancete consolidado sintético do período.\n"
    "\n"
    "Saída: 0 concluído, 1 concluído com ocorrências, 2 falhou.\n";

// "--name value" pairs after the command; false on an unknown or valueless option.
bool opcoes(const QStringList& args, const QStringList& validas, std::map<QString, QString>& out)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString nome = args[i];
        if (!validas.contains(nome) || i + 1 >= args.size()) {
            err() << "Opção inválida ou sem valor: " << nome << "\n";
            return false;
        }
        out[nome] = args[++i];
    }
    return true;
}

int comandoFinal(const QStringList& args)
{
    std::map<QString, QString> o;
    if (!opcoes(args, {"--data", "--escopo", "--vinculo", "--entidade"}, o))
        return 2;
    static const std::map<QString, int> escopos{{"consolidado", fechamento::Consolidado}, {"direta", fechamento::Direta},
                                                 {"indireta", fechamento::Indireta}, {"entidade", fechamento::Entidade},
                                                 {"grupo", fechamento::GrupoEntidade}};
    fechamento::Parametros p;
    p.data = o["--data"];
    const QString escopo = o.count("--escopo") ? o["--escopo"] : QStringLiteral("consolidado");
    if (!escopos.count(escopo)) {
        err() << "Escopo desconhecido: " << escopo << " (consolidado, direta, indireta, entidade ou grupo)\n";
        return 2;
    }
    p.escopo = escopos.at(escopo);
    if (o.count("--vinculo")) {
        if (p.escopo != fechamento::Indireta) {
            err() << "--vinculo vale só para o escopo indireta\n";
            return 2;
        }
        const QStringList v = o["--vinculo"].split(QLatin1Char('/'));
        if (v.size() > 2 || v[0].isEmpty() || v[0].size() > 3 || v.value(1).size() > 3) {
            err() << "Vínculo inválido: " << o["--vinculo"] << " (GGG ou GGG/CCC)\n";
            return 2;
        }
        p.vinGrupo = v[0];
        p.vinCodigo = v.value(1);
        p.porVinculo = v.size() == 2;
    }
    if (o.count("--entidade") && p.escopo != fechamento::Entidade && p.escopo != fechamento::GrupoEntidade) {
        err() << "--entidade vale só para os escopos entidade e grupo\n";
        return 2;
    }
    p.entidade = o["--entidade"];
    if (fechamento::confere(p) != fechamento::Conferencia::Aceita)
        return 2;
    data::Tdm dm;
    const QString codigo = fechamento::codigoVinculo(dm.Conexao, p.vinGrupo, p.vinCodigo, QString());
    try {
        fechamento::executa(dm.Conexao, p, codigo);
    } catch (const db::DbError& e) {
        err() << fechamento::mensagemErro(e.text()) << "\n";
        return 2;
    }
    fechamento::registra(dm.Conexao, p);
    QTextStream(stdout) << fechamento::mensagemConcluido(p.data) << "\n" << fechamento::faixa(dm.Conexao) << "\n";
    return 0;
}

int comandoBalancete(const QStringList& args)
{
    std::map<QString, QString> o;
    if (!opcoes(args, {"--de", "--ate", "--pdf", "--xlsx", "--html", "--txt"}, o))
        return 2;
    int saidas = 0;
    for (const char* s : {"--pdf", "--xlsx", "--html", "--txt"})
        saidas += int(o.count(QString::fromLatin1(s)));
    if (saidas != 1) {
        err() << "Informe uma saída: --pdf, --xlsx, --html ou --txt\n";
        return 2;
    }
    const QString de = o["--de"], ate = o["--ate"];
    if (balancete::confere(de, ate) != balancete::Campo::Nenhum)
        return 2;
    QDate i, f;
    text::strToDate(de, i);
    text::strToDate(ate, f);
    data::Tdm dm;
    const balancete::Balancete b = balancete::carrega(dm.Conexao, i, f, balancete::periodo(de, ate));
    report::Report r = balancete::relatorio(b, cabecalho::le(dm));
    const report::PageList pages = report::layout(r);
    bool ok = false;
    QString destino;
    if (o.count("--pdf"))
        ok = report::exportPdf(pages, destino = o["--pdf"]);
    else if (o.count("--xlsx"))
        ok = report::exportXlsx(pages, destino = o["--xlsx"]);
    else if (o.count("--txt"))
        ok = report::exportText(pages, destino = o["--txt"]);
    else {
        destino = o["--html"];
        ok = QDir().mkpath(destino) && report::exportHtml(pages, QDir(destino).filePath(QStringLiteral("balancete.html")));
    }
    if (!ok) {
        err() << "Não foi possível gravar " << destino << "\n";
        return 2;
    }
    QTextStream(stdout) << destino << ": " << pages.count() << " página(s), " << b.linhas.size() << " conta(s)\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // the report core needs fonts, not a display
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == QLatin1String("--dir")) {
        qputenv("DIARIO_DIR", QFile::encodeName(QFileInfo(args[1]).absoluteFilePath()));
        args = args.mid(2);
    }
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        QTextStream(stdout) << QString::fromUtf8(kAjuda);
        return args.isEmpty() ? 2 : 0;
    }
    const QString comando = args.takeFirst();
    try {
        if (comando == QLatin1String("final"))
            return comandoFinal(args);
        if (comando == QLatin1String("balancete"))
            return comandoBalancete(args);
    } catch (const db::DbError& e) {
        err() << "Erro: " << e.text() << "\n";
        return 2;
    } catch (const std::exception& e) {
        err() << "Erro: " << QString::fromUtf8(e.what()) << "\n";
        return 2;
    }
    err() << "Comando desconhecido: " << comando << "\n" << QString::fromUtf8(kAjuda);
    return 2;
}
