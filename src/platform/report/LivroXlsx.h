#pragma once
// A libxlsxwriter workbook that takes its file's place only once it is
// whole. libxlsxwriter opens the file by name when it closes the workbook,
// so it writes the temporary file beside the destination, and
// text::ArquivoSeguro syncs that and renames it over the old one.
// For the report core's own sources (they link libxlsxwriter).

#include "platform/text/ArquivoSeguro.h"

#include <QFile>
#include <QString>
#include <QtGlobal>
#include <cerrno>

#include <xlsxwriter.h>

namespace report {

class LivroXlsx {
public:
    // Rows written in order need little memory with `memoriaConstante`.
    LivroXlsx(const QString& file, bool memoriaConstante)
        : m_arquivo(file)
    {
        if (!m_arquivo.ok())
            return;
        lxw_workbook_options opcoes{};
        opcoes.constant_memory = memoriaConstante ? LXW_TRUE : LXW_FALSE;
        wb = workbook_new_opt(QFile::encodeName(m_arquivo.temporario()).constData(), &opcoes);
        if (!wb)
            m_arquivo.falhou(QStringLiteral("a planilha não pôde ser criada"));
    }
    // Not closed: what libxlsxwriter writes goes with the temporary file.
    ~LivroXlsx()
    {
        if (wb)
            workbook_close(wb);
    }
    LivroXlsx(const LivroXlsx&) = delete;
    LivroXlsx& operator=(const LivroXlsx&) = delete;

    // Writes the workbook and puts it in place; false with the message in `erro`.
    bool fecha(QString* erro)
    {
        if (wb) {
            errno = 0;
            const lxw_error e = workbook_close(wb);
            const int sistema = errno;
            wb = nullptr;
            if (e != LXW_NO_ERROR) {
                // libxlsxwriter names the step; the system, when it said, why
                QString motivo = QString::fromUtf8(lxw_strerror(e)).trimmed();
                while (motivo.endsWith(QLatin1Char('.')))
                    motivo.chop(1);
                if (sistema != 0)
                    motivo += QStringLiteral(" (%1)").arg(qt_error_string(sistema));
                m_arquivo.falhou(motivo);
            }
        }
        if (m_arquivo.conclui())
            return true;
        if (erro)
            *erro = m_arquivo.erro();
        return false;
    }

    lxw_workbook* wb = nullptr;

private:
    text::ArquivoSeguro m_arquivo;
};

} // namespace report
