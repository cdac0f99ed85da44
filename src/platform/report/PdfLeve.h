#pragma once
// A PDF writer made for our printouts: text in the standard faces (Courier,
// Helvetica, Times; WinAnsi, nothing embedded), rules and images, one page at
// a time straight to the file, so a book of any length costs the memory of
// one page.

#include "PageList.h"
#include "platform/text/ArquivoSeguro.h"

#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

namespace report {

namespace pdfleve {

// Advance widths (1/1000 em) of WinAnsi codes 32..255; Courier's are all 600.
extern const quint16 helvetica[224];
extern const quint16 helveticaBold[224];
extern const quint16 times[224];
extern const quint16 timesBold[224];
extern const quint16 timesItalic[224];
extern const quint16 timesBoldItalic[224];

// The twelve standard faces we print with, in resource order.
enum Face : quint8 {
    Courier, CourierBold, CourierOblique, CourierBoldOblique,
    Helvetica, HelveticaBold, HelveticaOblique, HelveticaBoldOblique,
    TimesRoman, TimesBold, TimesItalic, TimesBoldItalic,
    Faces
};
const char* faceName(Face f);
// The standard face that stands for a printer-era or screen font name.
Face faceOf(const FontSpec& f);
// Horizontal scaling in percent that brings a printer pitch ("Roman 20cpi")
// to its characters per inch; 100 for other faces.
int scalingOf(const FontSpec& f);

// `text` in WinAnsi; a character it lacks (emoji, CJK) becomes one '?'.
QByteArray winAnsi(QStringView text);
// Width in points of WinAnsi `bytes` in face `f` at `points` and `scaling` percent.
double widthOf(QByteArrayView bytes, Face f, double points, int scaling);

// Lines of `text` no wider than `width` points, broken after spaces (and
// hyphens before a letter); a word longer than the width stands alone on
// its line. Line feeds always break.
std::vector<QByteArray> wrap(const QByteArray& text, double width, Face f, double points, int scaling);

} // namespace pdfleve

class PdfLeve {
public:
    PdfLeve();
    ~PdfLeve();
    PdfLeve(const PdfLeve&) = delete;
    PdfLeve& operator=(const PdfLeve&) = delete;

    // The file takes the old one's place only when fecha() succeeds; until
    // then (or when the writer goes without it) the old file stays.
    bool abre(const QString& file, QSizeF pageMm);
    // Writes page `index` of `pages` as the next page of the file.
    void pagina(const PageList& pages, int index);
    bool fecha();
    // Why the file could not be written, for the user; empty while all is well.
    QString erro() const;

private:
    struct Fonte {
        pdfleve::Face face = pdfleve::Helvetica;
        double points = 10;
        int scaling = 100;
        double ascent = 0;   // mm
        double height = 0;   // mm, one line
    };
    const Fonte& fonte(const FontSpec& f);
    int objeto();                       // a new object number
    void comeca(int obj);               // its offset is here
    void escreve(const QByteArray& b);
    int imagem(const QImage& img);      // its XObject's number, written on first use

    std::unique_ptr<text::ArquivoSeguro> m_file;
    qint64 m_pos = 0;
    QSizeF m_page;                      // points
    std::vector<qint64> m_offsets;      // by object number; [0] unused
    std::vector<int> m_pages;           // page objects
    std::vector<bool> m_usedFaces;
    QHash<qint64, int> m_images;        // QImage::cacheKey -> object
    QHash<QString, Fonte> m_fontes;
    QImage m_medida;                    // measures the fonts' lines
};

} // namespace report
