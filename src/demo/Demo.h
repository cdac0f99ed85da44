#pragma once
// The demo installation: a plausible municipality in local mode, with the
// three databases, Kvir.ini and XJQPA.INI under one directory.

#include <QString>
#include <functional>

namespace db { class Connection; }

namespace demo {

struct Options {
    QString dir;            // the installation directory (holds Kvir.ini)
    int ano = 2008;
    int tamanho = 1;        // scales commitments, payments and collections
    bool pendencias = true; // leave findings for the opening checks (none stops the routine)
};

struct Paths {
    QString kvirIni, xjqpaIni, yearDir, yearDb, tabdefDir, eventsDb, auditDb;
};

Paths pathsFor(const Options& opt);

// Creates everything; throws db::DbError or std::runtime_error on failure.
// `progress` receives short texts as the work goes on.
Paths createInstallation(const Options& opt, const std::function<void(const QString&)>& progress = {});

// Loads the demo rows into databases created from the schema scripts.
void fillYear(db::Connection& year, const Options& opt);
void fillEvents(db::Connection& events);
void fillAudit(db::Connection& audit);

} // namespace demo
