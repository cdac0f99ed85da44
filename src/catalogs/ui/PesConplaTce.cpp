/*
 * Searches expense accounts by code or by title and lets the user pick one from a grid. The
 * constructor declares BALCO and TITCO and sets an initial query with no filter text. Every show
 * reopens CdsBalco on whatever query it holds, so the last search is still applied when the dialog
 * is shown again. The grid columns and row colours are set only on the first show. Searches run
 * from the button or from Enter in Edit1.
 */
#include "PesConplaTce.h"
#include "catalogs/ConsultaContaDespesa.h"

#include "data/Udados.h"

#include <QColor>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFrmPesConplaTce::TFrmPesConplaTce(data::Tdm& dm, QWidget* parent)
    : TLookupDialog(dm, QStringLiteral("FrmPesConplaTce"), QSize(678, 304), parent)
{
    setObjectName(QStringLiteral("FrmPesConplaTce"));
    CdsBalco.connection = &dm.Conexao;
    // Until a search replaces it, this empty-filter query with the same flag as a checked rb1 is
    // what showEvent reopens.
    CdsBalco.commandText = consultacontadespesa::comando(QString(), true);
    db::FieldSpec balco;
    balco.name = QStringLiteral("BALCO");
    balco.size = 18;
    balco.required = true;
    // the grid shows the code as it is typed, with its dots
    balco.editMask = QStringLiteral("!99999.99.99.99;0;_");
    CdsBalco.declareField(balco);
    db::FieldSpec titco;
    titco.name = QStringLiteral("TITCO");
    titco.size = 90;
    CdsBalco.declareField(titco);
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    rb1 = new QRadioButton(QStringLiteral("Balco"), this);
    rb1->setObjectName(QStringLiteral("rb1"));
    rb1->setChecked(true);
    rb2 = new QRadioButton(QStringLiteral("Título"), this);
    rb2->setObjectName(QStringLiteral("rb2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Text is upper-cased on every user edit; the cursor position is restored because setText
    // moves it to the end.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = Edit1->cursorPosition();
        Edit1->setText(t.toUpper());
        Edit1->setCursorPosition(pos);
    });
    connect(Edit1, &QLineEdit::returnPressed, this, &TFrmPesConplaTce::BitBtn5Click);
    BitBtn5 = new QPushButton(QStringLiteral("&Pesquisar"), this);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    // Not auto-default, so having focus does not make this button the one Enter presses.
    BitBtn5->setAutoDefault(false);
    connect(BitBtn5, &QPushButton::clicked, this, &TFrmPesConplaTce::BitBtn5Click);
    h->addWidget(rb1);
    h->addWidget(rb2);
    h->addWidget(Edit1, 1);
    h->addWidget(BitBtn5);
    v->addLayout(h);
    DBGrid1 = resultGrid(QStringLiteral("DBGrid1"));
    v->addWidget(DBGrid1, 1);
    btnOk->setText(QStringLiteral("&OK"));
    v->addWidget(buttonRow());
}

void TFrmPesConplaTce::showEvent(QShowEvent* e)
{
    TLookupDialog::showEvent(e);
    CdsBalco.close();
    CdsBalco.open();
    if (DBGrid1->dataSet())
        return;
    DBGrid1->setDataSet(&CdsBalco, {QStringLiteral("BALCO"), QStringLiteral("TITCO"), QStringLiteral("TIPO")},
                        {QStringLiteral("Balco"), QStringLiteral("Descrição"), QStringLiteral("Tipo")});
    DBGrid1->setStyleHook([this](int rec, const db::Field& f, int role) -> QVariant {
        // TIPO "S" marks a synthetic account, drawn in blue on a tinted background; every other
        // row is black on the default background.
        const bool synthetic = CdsBalco.valueAt(rec, CdsBalco.fieldIndex(QStringLiteral("TIPO"))).toString() == QLatin1String("S");
        if (role == Qt::BackgroundRole)
            return synthetic ? QColor(215, 232, 227) : QVariant();
        if (role == Qt::ForegroundRole)
            return synthetic ? QColor(Qt::blue) : QColor(Qt::black);
        if (role == Qt::TextAlignmentRole && f.name() == QLatin1String("TIPO"))
            return int(Qt::AlignCenter);
        return QVariant();
    });
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { selection-background-color: rgb(255,204,102); selection-color: black; }"));
}

void TFrmPesConplaTce::BitBtn5Click()
{
    // Blank or whitespace-only text runs no search and leaves the grid as it is.
    if (Edit1->text().trimmed().isEmpty())
        return;
    reopenSearch(CdsBalco, consultacontadespesa::comando(Edit1->text(), rb1->isChecked()), Edit1->text());
}
