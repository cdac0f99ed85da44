#pragma once
// Files replaced whole or not at all. The bytes go to a temporary file beside
// the destination, and only once every write, the flush and the sync to disk
// succeeded does it take the old file's place: a full disk leaves the old
// file as it was, and the caller gets the system's reason to tell the user.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <vector>

namespace text {

// "Não foi possível gravar o arquivo <arquivo>: <motivo>." and, when there
// was a file there, "O arquivo anterior foi mantido."
QString falhaAoGravar(const QString& arquivo, const QString& motivo, bool anteriorMantido);

class ArquivoSeguro {
public:
    explicit ArquivoSeguro(const QString& destino);
    // Not concluded: the temporary file goes, the old file stays.
    ~ArquivoSeguro();
    ArquivoSeguro(const ArquivoSeguro&) = delete;
    ArquivoSeguro& operator=(const ArquivoSeguro&) = delete;

    // False from the first failure on; later writes do nothing.
    bool escreve(QByteArrayView bytes);
    // For a writer that opens the file by name itself (libxlsxwriter): it
    // writes here, then conclui() syncs it and puts it in place. Empty when
    // it could not be created.
    const QString& temporario() const { return m_temporario; }
    // That writer failed: `motivo` is why, and conclui() keeps the old file.
    void falhou(const QString& motivo);
    // Writes what is buffered, syncs it to disk and renames it over the
    // destination. On a failure the temporary file is removed.
    bool conclui();

    bool ok() const { return m_motivo.isEmpty(); }
    // The system's reason for the first failure; empty while all is well.
    const QString& motivo() const { return m_motivo; }
    // The message for the user (falhaAoGravar); empty while all is well.
    QString erro() const;

private:
    friend class LoteSeguro;
    bool falha(const QString& motivo);
    bool falhaDoSistema(int codigo);
    bool abre();                   // the temporary file again, to add to it
    bool despeja();                // the buffered bytes to the file
    bool fecha(bool sincroniza);   // buffered bytes written (synced), closed
    bool pronto();                 // all written and synced, closed
    bool substitui();              // renamed over the destination
    void descarta();

    QString m_destino;     // as the caller named it
    QString m_final;       // the file replaced: a symbolic link's target
    QString m_temporario;
    bool m_existia = false;
    bool m_direto = false; // a device (a printer port): written straight
    bool m_concluido = false;
    int m_fd = -1;
    QByteArray m_buffer;
    QString m_motivo;
};

// Several files replaced together (a page a file): each is written beside
// its destination, and none takes its place before all are written and
// synced.
class LoteSeguro {
public:
    LoteSeguro();
    ~LoteSeguro();
    LoteSeguro(const LoteSeguro&) = delete;
    LoteSeguro& operator=(const LoteSeguro&) = delete;

    // Adds `bytes` at the end of `destino`, begun on its first call; the
    // file is closed in between, so a batch of any size holds no file open.
    bool acrescenta(const QString& destino, QByteArrayView bytes);
    bool conclui();
    bool ok() const { return m_erro.isEmpty(); }
    // The message of the first failure, naming its file; empty while all is well.
    const QString& erro() const { return m_erro; }

private:
    std::vector<std::unique_ptr<ArquivoSeguro>> m_arquivos;
    QString m_erro;
};

// `bytes` as the whole of `destino`; false with the message in `erro`.
bool gravaInteiro(const QString& destino, QByteArrayView bytes, QString* erro = nullptr);

} // namespace text
