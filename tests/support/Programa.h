#pragma once
// Runs one of the module's programs as a user would from a terminal: no
// display, no installation named in the environment.

#include <QProcessEnvironment>
#include <QStringList>

namespace testing {

struct Execucao {
    int codigo = -1; // -1 when the program did not end normally
    QString saida, erros;
};

// The test's environment without a display and without DIARIO_DIR.
QProcessEnvironment ambienteSemTela();

Execucao executa(const QString& programa, const QStringList& args);

// While it lives, a job of the programs started stops its process (SIGKILL)
// at the point `ponto` (bloqueado, excluido, gravando, antes-commit).
class ParadaEm {
public:
    explicit ParadaEm(const QString& ponto);
    ~ParadaEm();
    ParadaEm(const ParadaEm&) = delete;
    ParadaEm& operator=(const ParadaEm&) = delete;
};

} // namespace testing
