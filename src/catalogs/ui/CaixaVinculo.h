#pragma once
// The vínculo field: group and code edits, the look-up button, the names of
// both, and the checks on leaving each edit (an unknown part is told, then
// the search opens).

#include "reports/SelecaoRelatorio.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <functional>
#include <optional>

namespace data { class Tdm; }
namespace db { class ClientDataSet; }

class TCaixaVinculo : public QGroupBox {
    Q_OBJECT
public:
    // How the screens that hold one tell theirs apart.
    struct Opcoes {
        QString nomeGrupo = QStringLiteral("edVingrupo");
        QString nomeCodigo = QStringLiteral("edVinCodigo");
        // captions before the edits; empty: none, the edits start the rows
        QString legendaGrupo = QStringLiteral("Grupo");
        QString legendaCodigo = QStringLiteral("Codigo");
        QString dica = QStringLiteral("Consulta tabela de Vinculos");
        bool botaoAposNome = false; // the button closes the group's row instead of following its edit
        int larguraEdit = 50;       // 0: as wide as the edit's text needs
        int larguraNome = 0;
        bool limpaVazio = false;    // leaving an edit empty clears its name
        bool limpaNaFalha = true;   // an unknown part clears both names
        bool focaAposPesquisa = true;
        bool soVisivel = false;     // no checks while the window is hidden (a dialog being filled before it opens)
        // The edits show and write these fields of the dataset's current row.
        db::ClientDataSet* dados = nullptr;
        QString campoGrupo = QStringLiteral("VINGRUPO");
        QString campoCodigo = QStringLiteral("VINCODIGO");
        // the message for an unknown group; empty: "Não existem vinculos iniciando com " + group
        QString textoSemGrupo = {};
    };

    TCaixaVinculo(data::Tdm& dm, const QString& titulo, const Opcoes& opcoes, QWidget* parent);
    QLineEdit* edVingrupo;
    QLineEdit* edVinCodigo;
    QLabel* LGRUPO;
    QLabel* LCODIGO;
    QToolButton* btnconsultaPre;

    // The vínculo search; tests replace it. Returns the chosen row, or none.
    std::function<std::optional<selecao::Vinculo>(QWidget*)> pesquisa;
    selecao::Vinculo vinculo() const;
    // Shows the names of what the edits hold, empty where unknown.
    void mostraNomes();

    // The checks on leaving each edit.
    void saiGrupo();
    void saiCodigo();
    // Puts `texto` in the edit, and in its field when bound.
    void escreve(QLineEdit* e, const QString& texto);

public slots:
    void btnconsultaPreClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString texto(const QLineEdit* e) const;
    data::Tdm& m_dm;
    Opcoes m_op;
};
