#pragma once
// Routine entry: generates the journal lines of a period from the routine
// events. The run itself is rotina::executa; this screen collects the
// choices, shows the progress and carries the stop request.

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace data { class Tdm; }
namespace ui { class MaskEdit; }
namespace rotina { struct Pedido; }

class TFrmlancRotina : public QWidget {
    Q_OBJECT
public:
    explicit TFrmlancRotina(data::Tdm& dm, QWidget* parent = nullptr);
    ~TFrmlancRotina() override;

    // The stop request: one flag for every opening of the screen, cleared
    // when a run starts.
    static inline bool Parar = false;

    ui::MaskEdit* de;
    ui::MaskEdit* ate;
    QCheckBox* chtodos;
    QComboBox* ComboBox1;
    QCheckBox* chvinc;
    QLineEdit* editvincpre;
    QLineEdit* editvinccod;
    QToolButton* btnconsultaPre;
    QLabel* LCODIGO;
    QCheckBox* CheckBox1;
    QComboBox* CBENTIDADE;
    QProgressBar* progresso;
    QLabel* REG;
    QListWidget* LISTA;
    QLabel* labelesc;
    QPushButton* btnok;
    QPushButton* btncancel;

    bool emExecucao() const { return m_rodando; }

public slots:
    void btnokClick();
    void btncancelClick();
    void btnconsultaPreClick();
    void chtodosClick();
    void chvincClick();
    void CheckBox1Click();
    void editvincpreExit();
    void editvinccodExit();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    rotina::Pedido pedido() const;
    void preencheEventos();
    void preencheEntidades();
    void mostraRegistro(const QString& texto, bool ja);
    bool processaPendentes();
    void travaNavegacao(bool travada);
    void restauraEscolhas();
    void guardaEscolhas(const rotina::Pedido& p);

    data::Tdm& m_dm;
    bool m_mostrada = false;
    bool m_rodando = false;
    QElapsedTimer m_relogio;
    QString m_registro;
};
