/*
 * Writes files so that a failure leaves the previous file in place. ArquivoSeguro writes into a
 * sibling temporary file created with O_EXCL and sends bytes to it in 64 KiB blocks. `conclui`
 * then syncs, closes and renames the temporary over the target and syncs its folder, while
 * `descarta`, also run by the destructor, removes an unfinished temporary. Targets that are
 * neither regular files nor directories are written directly. The first failure's reason is kept
 * and becomes a user message in `erro()`. LoteSeguro gathers several files and puts them in place
 * only after all are synced, and `gravaInteiro` does one file in a single call.
 */
#include "ArquivoSeguro.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace text {

namespace {

// Bytes kept before they go to the file: a printout writes many small pieces.
constexpr qsizetype kBloco = 64 * 1024;

// Every byte, through short writes (a file that reached its size limit
// takes part of them) and interrupted calls; errno tells why not.
bool escreveTudo(int fd, const char* p, qsizetype n)
{
    while (n > 0) {
        const ssize_t k = ::write(fd, p, size_t(n));
        if (k < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += k;
        n -= k;
    }
    return true;
}

// The renamed file's directory entry reaches the disk too; a file system
// that cannot sync a directory has nothing more to do.
void sincronizaPasta(const QString& pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString semPontoFinal(QString t)
{
    t = t.trimmed();
    // A reason ending in "." or "..." loses the dots, so the message's own period is not doubled.
    while (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

} // namespace

QString falhaAoGravar(const QString& arquivo, const QString& motivo, bool anteriorMantido)
{
    QString t = QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(arquivo, semPontoFinal(motivo));
    if (anteriorMantido)
        t += QStringLiteral(" O arquivo anterior foi mantido.");
    return t;
}

// ----------------------------------------------------------- ArquivoSeguro

ArquivoSeguro::ArquivoSeguro(const QString& destino)
    : m_destino(destino), m_final(destino)
{
    const QFileInfo info(destino);
    if (info.isSymLink()) {
        // the link stays a link: the file it points to is the one replaced
        const QString alvo = info.canonicalFilePath();
        // A dangling link has no canonical path, so the link's target is used instead.
        m_final = alvo.isEmpty() ? info.symLinkTarget() : alvo;
    }
    const QByteArray final = QFile::encodeName(m_final);
    struct stat st {};
    // When stat fails, as for a file not there yet, neither flag is set here.
    if (::stat(final.constData(), &st) == 0) {
        m_existia = S_ISREG(st.st_mode);
        // a printer port cannot be replaced
        m_direto = !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    }
    if (m_direto) {
        // The device is opened without O_CREAT or O_TRUNC.
        m_fd = ::open(final.constData(), O_WRONLY | O_CLOEXEC);
        if (m_fd < 0)
            falhaDoSistema(errno);
        return;
    }
    const QFileInfo f(m_final);
    const QString base = f.absolutePath() + QLatin1Char('/') + f.fileName() + QLatin1Char('.');
    int codigo = 0;
    // Up to 100 names are tried. Only EEXIST leads to another try, and any other error stops the
    // loop and is reported.
    for (int tentativa = 0; tentativa < 100 && m_fd < 0; ++tentativa) {
        const QString nome = base + QString::number(QRandomGenerator::global()->bounded(quint32(2176782336u)), 36); // six base-36 digits
        m_fd = ::open(QFile::encodeName(nome).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // errno is saved at once, before any other call can change it.
        codigo = errno;
        if (m_fd >= 0)
            m_temporario = nome;
        else if (codigo != EEXIST)
            break;
    }
    if (m_fd < 0) {
        falhaDoSistema(codigo);
        return;
    }
    if (m_existia)
        ::fchmod(m_fd, st.st_mode & 07777); // the new file keeps the old one's permissions
}

ArquivoSeguro::~ArquivoSeguro() { descarta(); }

bool ArquivoSeguro::falha(const QString& motivo)
{
    // Only the first reason is kept, and an empty one becomes "erro desconhecido".
    if (m_motivo.isEmpty())
        m_motivo = motivo.isEmpty() ? QStringLiteral("erro desconhecido") : motivo;
    return false;
}

bool ArquivoSeguro::falhaDoSistema(int codigo) { return falha(qt_error_string(codigo)); }

void ArquivoSeguro::falhou(const QString& motivo) { falha(motivo); }

QString ArquivoSeguro::erro() const { return ok() ? QString() : falhaAoGravar(m_destino, m_motivo, m_existia); }

bool ArquivoSeguro::abre()
{
    // The file is reopened with O_APPEND after `fecha(false)` closed it, so later bytes follow
    // those already written.
    m_fd = ::open(QFile::encodeName(m_direto ? m_final : m_temporario).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    return m_fd >= 0 || falhaDoSistema(errno);
}

bool ArquivoSeguro::escreve(QByteArrayView bytes)
{
    // After a failure or after completion, no more bytes are taken.
    if (!ok() || m_concluido)
        return false;
    if (m_fd < 0 && !abre())
        return false;
    m_buffer.append(bytes.data(), bytes.size());
    // Below 64 KiB the bytes stay in memory until the next block or `fecha`.
    return m_buffer.size() < kBloco || despeja();
}

bool ArquivoSeguro::despeja()
{
    if (m_buffer.isEmpty())
        return true;
    const bool escreveu = escreveTudo(m_fd, m_buffer.constData(), m_buffer.size());
    // errno is read before `clear()` can change it.
    const int codigo = errno;
    m_buffer.clear();
    return escreveu || falhaDoSistema(codigo);
}

bool ArquivoSeguro::fecha(bool sincroniza)
{
    if (m_fd < 0)
        return ok();
    bool bom = despeja();
    // a device cannot be synced; what it took is gone to it
    if (bom && sincroniza && !m_direto && ::fsync(m_fd) != 0)
        bom = falhaDoSistema(errno);
    // A close error is recorded only when nothing failed before it.
    if (::close(m_fd) != 0 && bom)
        bom = falhaDoSistema(errno);
    m_fd = -1;
    return bom;
}

bool ArquivoSeguro::pronto()
{
    if (!ok())
        return false;
    if (m_fd < 0 && !abre())
        return false;
    // A file closed earlier, as LoteSeguro leaves it, is reopened so the sync covers it.
    return fecha(true);
}

bool ArquivoSeguro::substitui()
{
    if (!ok())
        return false;
    if (!m_direto) {
        // The temporary sits in the target's folder, so rename replaces the target in one step,
        // and a symbolic link given as target stays a link.
        if (::rename(QFile::encodeName(m_temporario).constData(), QFile::encodeName(m_final).constData()) != 0)
            return falhaDoSistema(errno);
        sincronizaPasta(QFileInfo(m_final).absolutePath());
    }
    m_concluido = true;
    return true;
}

bool ArquivoSeguro::conclui()
{
    // Calling `conclui` again returns the same result.
    if (m_concluido)
        return ok();
    if (pronto() && substitui())
        return true;
    descarta();
    return false;
}

void ArquivoSeguro::descarta()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_buffer.clear();
    // A device is never unlinked, and after success the temporary's name is the target's.
    if (!m_concluido && !m_direto && !m_temporario.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporario).constData());
        m_temporario.clear();
    }
}

// -------------------------------------------------------------- LoteSeguro

LoteSeguro::LoteSeguro() = default;
LoteSeguro::~LoteSeguro() = default;

bool LoteSeguro::acrescenta(const QString& destino, QByteArrayView bytes)
{
    if (!ok())
        return false;
    ArquivoSeguro* a = nullptr;
    // The newest file with the same destination is reused, so repeated pieces are appended to one
    // file.
    for (auto it = m_arquivos.rbegin(); it != m_arquivos.rend() && !a; ++it)
        if ((*it)->m_destino == destino)
            a = it->get();
    if (!a)
        a = m_arquivos.emplace_back(std::make_unique<ArquivoSeguro>(destino)).get();
    // Each piece is closed without a sync, so many files do not keep descriptors open; `pronto`
    // reopens and syncs them in `conclui`.
    if (a->escreve(bytes) && a->fecha(false))
        return true;
    m_erro = a->erro();
    return false;
}

bool LoteSeguro::conclui()
{
    bool bom = ok();
    // every file written and synced before the first one is put in place
    for (size_t i = 0; bom && i < m_arquivos.size(); ++i)
        if (!m_arquivos[i]->pronto()) {
            m_erro = m_arquivos[i]->erro();
            bom = false;
        }
    for (size_t i = 0; bom && i < m_arquivos.size(); ++i)
        if (!m_arquivos[i]->substitui()) {
            m_erro = m_arquivos[i]->erro();
            bom = false;
        }
    if (!bom)
        m_arquivos.clear(); // the temporary files not yet in place go
    return bom;
}

// ------------------------------------------------------------------------

bool gravaInteiro(const QString& destino, QByteArrayView bytes, QString* erro)
{
    ArquivoSeguro a(destino);
    // `erro` is filled only on failure.
    if (a.escreve(bytes) && a.conclui())
        return true;
    if (erro)
        *erro = a.erro();
    return false;
}

} // namespace text
