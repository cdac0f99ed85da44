/*
 * Runs the two batch commands on the events table from their argument words. Each command declares
 * its own options and parses them through analisa. Incomplete or conflicting choices are rejected
 * with exit code 2. The command then either exports the events report in one file format or prints
 * the check listing built by confere::confere.
 */
#include "EventosComandos.h"

#include "ConfereEventos.h"
#include "RelEventos.h"
#include "platform/db/ClientDataSet.h"
#include "platform/report/Output.h"
#include "platform/text/Formats.h"

#include <QCommandLineParser>
#include <QDir>

namespace eventoscmd {

namespace {

// Parses `args` (the words after the command's name); false after telling why.
bool analisa(QCommandLineParser& p, const QStringList& args, QTextStream& erros)
{
    // In this mode -pdf is read the same way as --pdf.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The parser treats its first word as the program name, so "eventos" is put in front and every
    // word of args is read as an option.
    if (!p.parse(QStringList{QStringLiteral("eventos")} + args)) {
        erros << p.errorText() << Qt::endl;
        return false;
    }
    // Every value must come through an option, so a loose word such as a file name given without
    // --pdf is refused.
    if (!p.positionalArguments().isEmpty()) {
        erros << QStringLiteral("Argumento inesperado: ") << p.positionalArguments().first() << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

int imprime(db::Connection& eventos, db::Connection& ano, const QStringList& args, QTextStream& saida, QTextStream& erros)
{
    QCommandLineParser p;
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Arquivo PDF."), QStringLiteral("F"));
    const QCommandLineOption xlsx(QStringLiteral("xlsx"), QStringLiteral("Planilha XLSX."), QStringLiteral("F"));
    const QCommandLineOption html(QStringLiteral("html"), QStringLiteral("Pasta das páginas HTML."), QStringLiteral("DIR"));
    const QCommandLineOption txt(QStringLiteral("txt"), QStringLiteral("Arquivo de texto."), QStringLiteral("F"));
    p.addOptions({pdf, xlsx, html, txt});
    if (!analisa(p, args, erros))
        return 2;
    // Exactly one destination is allowed: giving none or giving two both return 2 before the
    // report is built.
    int escolhidas = 0;
    for (const QCommandLineOption* o : {&pdf, &xlsx, &html, &txt})
        escolhidas += p.isSet(*o) ? 1 : 0;
    if (escolhidas != 1) {
        erros << QStringLiteral("Informe um destino: --pdf F, --xlsx F, --html DIR ou --txt F.") << Qt::endl;
        return 2;
    }
    db::ClientDataSet dados(QStringLiteral("ppEventos"));
    report::Report r = releventos::relatorio(eventos, ano, dados);
    const report::PageList pl = report::layout(r);
    bool ok = false;
    QString destino;
    if (p.isSet(pdf)) {
        destino = p.value(pdf);
        ok = report::exportPdf(pl, destino);
    } else if (p.isSet(xlsx)) {
        destino = p.value(xlsx);
        ok = report::exportXlsx(pl, destino);
    } else if (p.isSet(txt)) {
        destino = p.value(txt);
        ok = report::exportText(pl, destino);
    } else {
        const QString dir = p.value(html);
        // The folder is created together with any missing parents; if that fails, ok stays false
        // and the && skips the export.
        ok = QDir().mkpath(dir);
        destino = QDir(dir).filePath(QStringLiteral("eventos.html"));
        ok = ok && report::exportHtml(pl, destino);
    }
    if (!ok) {
        erros << QStringLiteral("Não foi possível gravar ") << destino << Qt::endl;
        return 2;
    }
    // On success the line names the file and its page count, in singular for a single page.
    saida << destino << QStringLiteral(": ") << pl.count() << (pl.count() == 1 ? QStringLiteral(" página") : QStringLiteral(" páginas")) << Qt::endl;
    return 0;
}

int confere(db::Connection& eventos, db::Connection& ano, const QStringList& args, QTextStream& saida, QTextStream& erros)
{
    QCommandLineParser p;
    const QCommandLineOption de(QStringLiteral("de"), QStringLiteral("Primeiro dia do período."), QStringLiteral("DD/MM/AAAA"));
    const QCommandLineOption ate(QStringLiteral("ate"), QStringLiteral("Último dia do período."), QStringLiteral("DD/MM/AAAA"));
    const QCommandLineOption evento(QStringLiteral("evento"), QStringLiteral("Só este evento."), QStringLiteral("NNN"));
    p.addOptions({de, ate, evento});
    if (!analisa(p, args, erros))
        return 2;
    evento::Escopo escopo;
    // Both dates are required and both must parse; an option that is present but holds an
    // unreadable date gets the same message as a missing one.
    if (!p.isSet(de) || !p.isSet(ate) || !text::strToDate(p.value(de), escopo.de) || !text::strToDate(p.value(ate), escopo.ate)) {
        erros << QStringLiteral("Informe o período: --de DD/MM/AAAA --ate DD/MM/AAAA.") << Qt::endl;
        return 2;
    }
    // Equal dates are accepted as a one-day period.
    if (escopo.ate < escopo.de) {
        erros << QStringLiteral("A data final é anterior à inicial.") << Qt::endl;
        return 2;
    }
    // The event code is trimmed, and an empty code checks every routine event.
    const confere::Resultado r = confere::confere(eventos, ano, escopo, p.value(evento).trimmed());
    if (r.eventos.empty()) {
        erros << QStringLiteral("Nenhum evento de rotina encontrado.") << Qt::endl;
        return 2;
    }
    for (const QString& l : r.linhas())
        saida << l << Qt::endl;
    // Returns 0 when all events balance and resolve, and 1 when the check ran but found something.
    return r.codigoSaida();
}

} // namespace eventoscmd
