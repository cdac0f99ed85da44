/*
 * Edits the chart-account links (BALCO_TCE) of current accounts, extra revenue fichas and extra
 * expense fichas. Each kind has its own dataset on the year connection, and only one is open at a
 * time. BALCO_TCE is the only field that can be edited, and rows cannot be added. `vincula`,
 * `limpa`, `copia` and `ordena` all write through `posta`. `posta` reduces the code to digits,
 * checks it against `conpla_tce`, posts, applies, and undoes the cached change when the database
 * refuses it.
 */
#include "Relacionamentos.h"

#include <QHash>

#include "data/Udados.h"
#include "platform/text/Formats.h"

namespace relacao {

namespace {
const QString kAtencao = QStringLiteral("Atenção");

// Keeps only the digits, so "11.1.2" becomes "1112".
QString soDigitos(const QString& t)
{
    QString d;
    for (QChar c : t)
        if (c.isDigit())
            d += c;
    return d;
}
} // namespace

QString comando(Pagina p)
{
    switch (p) {
    case Pagina::ContaCorrente:
        return QStringLiteral("SELECT DESCON.BALCO_TCE,DESCON.CONTA,DESCON.BALCO,DESCON.RECUR,DESCON.BANCO,\n"
                              "BANCOS.NOME FROM DESCON\n"
                              "INNER JOIN BANCOS ON BANCOS.BANCO=DESCON.BANCO");
    case Pagina::FichaReceita:
        return QStringLiteral("SELECT RECDIS.BALCO,RECDIS.BALCO_TCE,RECDIS.FICHA,RECDIS.CODRE,RECTAB.NOMRE FROM RECDIS\n"
                              "INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE\n"
                              "WHERE RECDIS.EXTRA='S'");
    case Pagina::FichaDespesa:
        return QStringLiteral("SELECT DESDIS.BALCO,DESDIS.BALCO_TCE,DESDIS.FICHA,DESDIS.CODLO,TABUNIDADE.NOME FROM DESDIS\n"
                              "INNER JOIN TABUNIDADE ON TABUNIDADE.CODLO=DESDIS.CODLO\n"
                              "WHERE DESDIS.EXTRA='S'");
    }
    return {};
}

QString tabela(Pagina p)
{
    // Any page other than the current accounts or the revenue fichas maps to DESDIS.
    return p == Pagina::ContaCorrente ? QStringLiteral("DESCON") : p == Pagina::FichaReceita ? QStringLiteral("RECDIS") : QStringLiteral("DESDIS");
}

QString filtroPlano(Pagina p)
{
    if (p == Pagina::ContaCorrente)
        return QStringLiteral("balco='111*'");
    // The fichas' filter admits codes matching 1* or 2*, but keeps out those matching 111* unless
    // they match 11113*.
    return QStringLiteral("(balco='1*' OR balco='2*') AND (balco<>'111*' or balco='11113*') ");
}

QString perguntaCopia(Pagina destino)
{
    if (destino == Pagina::FichaReceita)
        return QStringLiteral("Repetir o mesmo codigo contabil, especificado na despesa, para as fichas da receita que são correspondentes?");
    if (destino == Pagina::FichaDespesa)
        return QStringLiteral("Repetir o mesmo codigo contabil, especificado na receita, para as fichas da despesa que são correspondentes?");
    return {};
}

// The server's error text is matched by substring. Errors other than foreign-key and unique-key
// ones get the data module's general wording.
QString mensagemRecusa(const QString& erro)
{
    if (erro.contains(QLatin1String("FOREIGN KEY")))
        return QStringLiteral("Operação Cancelada! Essa conta não está cadastrada no plano de contas da Previdência (F1 para consultar)!");
    if (erro.contains(QLatin1String("UNIQUE KEY")))
        return QStringLiteral("Operação Cancelada! Registro já cadastrado!");
    return data::Tdm::textoErroGravacao(erro);
}

Validacao validaConta(db::Connection& ano, const QString& codigo)
{
    // An empty code counts as valid, so a link can be cleared without a chart lookup.
    if (codigo.trimmed().isEmpty())
        return Validacao::Ok;
    db::Query q(ano);
    q.open(QStringLiteral("select * from conpla_tce where  balco=") + db::quoted(codigo));
    if (q.eof())
        return Validacao::NaoEncontrada;
    // A chart row whose GRUPO is blank is synthetic and cannot take a link.
    return q.text(QStringLiteral("GRUPO")).trimmed().isEmpty() ? Validacao::Sintetica : Validacao::Ok;
}

QString textoValidacao(Validacao v)
{
    switch (v) {
    case Validacao::NaoEncontrada: return QStringLiteral("Conta não encontrada no plano! Tecle F1 para consultar!");
    case Validacao::Sintetica: return QStringLiteral("Essa conta é sintética! Escolha uma conta analitica! Tecle F1 para consultar!");
    case Validacao::Ok: break;
    }
    return {};
}

Relacionamentos::Relacionamentos(db::Connection& ano, db::ClientDataSet& plano) : m_ano(ano), m_plano(plano)
{
    configura(QRDESCON, Pagina::ContaCorrente);
    configura(QRRECDIS, Pagina::FichaReceita);
    configura(QRDESDIS, Pagina::FichaDespesa);
}

db::ClientDataSet& Relacionamentos::dados(Pagina p)
{
    return p == Pagina::ContaCorrente ? QRDESCON : p == Pagina::FichaReceita ? QRRECDIS : QRDESDIS;
}

// Every dataset gets BALCO_TCE and its account or ficha column as key fields. With WhereKeyOnly,
// the update identifies the row through those key fields.
void Relacionamentos::configura(db::ClientDataSet& ds, Pagina p)
{
    ds.connection = &m_ano;
    ds.commandText = comando(p);
    ds.tableName = tabela(p);
    ds.updateMode = db::UpdateMode::WhereKeyOnly;
    auto campo = [&](const char* nome, int size, bool required, bool key, bool written) {
        db::FieldSpec f;
        f.name = QLatin1String(nome);
        f.size = size;
        f.required = required;
        f.inKey = key;
        f.inUpdate = written;
        // BALCO_TCE is the only field that is not read-only. It is displayed through its edit
        // mask, and a null shows blank.
        f.readOnly = QLatin1String(nome) != QLatin1String("BALCO_TCE");
        if (!f.readOnly) {
            f.editMask = QStringLiteral("!99999.99.99.99;0;_");
            f.onGetText = [](const db::Field& campo) {
                return campo.isNull() ? QString() : text::formatMask(campo.spec().editMask, campo.asString());
            };
        }
        ds.declareField(f);
    };
    const QString conta = p == Pagina::ContaCorrente ? QStringLiteral("CONTA") : QStringLiteral("FICHA");
    campo("BALCO_TCE", 18, false, true, true);
    campo(conta.toLatin1().constData(), p == Pagina::ContaCorrente ? 12 : 0, true, true, true);
    // BALCO is required only for current accounts.
    campo("BALCO", 6, p == Pagina::ContaCorrente, false, true);
    // what the joins bring and the other identifying columns are never written
    if (p == Pagina::ContaCorrente) {
        campo("RECUR", 16, false, false, false);
        campo("BANCO", 3, true, false, false);
        campo("NOME", 40, false, false, false);
    } else if (p == Pagina::FichaReceita) {
        campo("CODRE", 13, true, false, false);
        campo("NOMRE", 60, false, false, false);
    } else {
        campo("CODLO", 8, false, false, false);
        campo("NOME", 60, false, false, false);
    }
    // The account-title field comes from `data::tituloDoPlano` on the chart dataset, keyed by
    // BALCO_TCE, so `abre` opens the chart before the page's dataset.
    const db::FieldSpec titco = data::tituloDoPlano(m_plano, QStringLiteral("BALCO_TCE"), 100);
    ds.declareField(titco);
    // rows come only from the other modules
    ds.afterInsert = [](db::ClientDataSet& d) { d.cancel(); };
}

void Relacionamentos::abre(Pagina p)
{
    // Only the page being shown keeps its dataset open. The other two are closed.
    for (Pagina q : {Pagina::ContaCorrente, Pagina::FichaReceita, Pagina::FichaDespesa})
        if (q != p)
            dados(q).close();
    if (!m_plano.isActive())
        m_plano.open();
    dados(p).open();
}

Gravacao Relacionamentos::vincula(Pagina p, int registro, const QString& codigo)
{
    db::ClientDataSet& ds = dados(p);
    if (!ds.isActive() || ds.isEmpty())
        return {};
    // If the dataset is already in Edit, the code goes into the current record and `registro` is
    // not used.
    if (ds.state() == db::DataSetState::Browse) {
        ds.setRecNo(registro);
        ds.edit();
    }
    ds.fieldByName(QStringLiteral("BALCO_TCE")).setValue(codigo);
    return posta(p);
}

Gravacao Relacionamentos::limpa(Pagina p, int registro)
{
    db::ClientDataSet& ds = dados(p);
    if (!ds.isActive() || ds.isEmpty())
        return {};
    // Any pending edit is discarded first, so clearing always starts from the row as stored.
    ds.cancel();
    ds.setRecNo(registro);
    ds.edit();
    ds.fieldByName(QStringLiteral("BALCO_TCE")).clear();
    return posta(p);
}

Gravacao Relacionamentos::posta(Pagina p)
{
    Gravacao g;
    db::ClientDataSet& ds = dados(p);
    // With nothing in edit, Browse counts as written because nothing is pending. Any other state
    // counts as not written.
    if (ds.state() != db::DataSetState::Edit) {
        g.gravou = ds.state() == db::DataSetState::Browse;
        return g;
    }
    db::Field& f = ds.fieldByName(QStringLiteral("BALCO_TCE"));
    const QString codigo = soDigitos(f.asString());
    // For example, "111.2" is stored as "1112". The field is changed only when the text differs,
    // and an all-symbol code clears it.
    if (codigo.isEmpty())
        f.clear();
    else if (codigo != f.asString())
        f.setValue(codigo);
    const Validacao v = validaConta(m_ano, codigo);
    // When the check fails, the record stays in Edit with the digits-only code, so the user can
    // correct it.
    if (v != Validacao::Ok) {
        g.mensagens.aviso(kAtencao, textoValidacao(v));
        return g;
    }
    const int registro = ds.recNo();
    ds.post();
    QString recusa;
    // The handler is set only for this apply and removed after it. It keeps the server's error and
    // aborts, so nothing partial is kept.
    ds.onReconcileError = [&recusa](db::ClientDataSet&, const QString& erro, db::UpdateKind) {
        recusa = erro;
        return db::ReconcileAction::Abort;
    };
    try {
        ds.applyUpdates(-1);
    } catch (const db::DbError& e) {
        recusa = e.text();
    }
    ds.onReconcileError = nullptr;
    if (recusa.isEmpty()) {
        g.gravou = true;
        return g;
    }
    g.mensagens.aviso(kAtencao, mensagemRecusa(recusa));
    // The refused change is dropped from the cache, and the cursor goes back to the row that was
    // edited.
    ds.cancelUpdates();
    ds.setRecNo(registro);
    return g;
}

Copia Relacionamentos::copia(Pagina destino)
{
    Copia c;
    if (destino == Pagina::ContaCorrente)
        return c;
    // Codes are copied from the other ficha kind: from the expense fichas into the revenue fichas,
    // and the other way round.
    db::ClientDataSet& origem = dados(destino == Pagina::FichaReceita ? Pagina::FichaDespesa : Pagina::FichaReceita);
    db::ClientDataSet& alvo = dados(destino);
    // The source dataset is closed again at the end only if it was closed on entry.
    const bool fechar = !origem.isActive();
    origem.open();
    if (!alvo.isActive())
        alvo.open();
    const int fBalco = origem.fieldIndex(QStringLiteral("BALCO"));
    const int fCodigo = origem.fieldIndex(QStringLiteral("BALCO_TCE"));
    const int fFicha = origem.fieldIndex(QStringLiteral("FICHA"));
    // a ficha of the other side takes one code in a pass: the first one;
    // the fichas that asked for another are told afterwards
    QHash<QString, std::pair<QString, QString>> tomadas; // target ficha -> code, source ficha
    QStringList conflitos;
    for (int i = 0; i < origem.recordCount(); ++i) {
        const QString balco = origem.valueAt(i, fBalco).toString();
        const QString codigo = origem.valueAt(i, fCodigo).toString();
        // a ficha without a code has nothing to repeat: the other side keeps its link
        if (balco.trimmed().isEmpty() || codigo.trimmed().isEmpty())
            continue;
        // The target is matched by BALCO, and `locate` stops on the first target row with that
        // value.
        if (!alvo.locate(QStringLiteral("BALCO"), balco))
            continue;
        const QString fichaAlvo = alvo.fieldByName(QStringLiteral("FICHA")).asString();
        const QString fichaOrigem = origem.valueAt(i, fFicha).toString();
        // For example, expense fichas 10 and 11 share BALCO 345 with codes A and B. Revenue ficha
        // 7 gets A from ficha 10, and ficha 11 is listed as a conflict. A repeated equal code is
        // passed over without a note.
        if (const auto t = tomadas.constFind(fichaAlvo); t != tomadas.constEnd()) {
            if (t->first != codigo)
                conflitos << QStringLiteral("Ficha %1: %2 (a ficha %3 ficou com %4, da ficha %5)").arg(fichaOrigem, codigo, fichaAlvo, t->first, t->second);
            continue;
        }
        tomadas.insert(fichaAlvo, {codigo, fichaOrigem});
        // A target that already holds the code is not written or counted. It stays recorded, so
        // later different codes for it are still reported.
        if (alvo.fieldByName(QStringLiteral("BALCO_TCE")).asString() == codigo)
            continue;
        alvo.edit();
        alvo.fieldByName(QStringLiteral("BALCO_TCE")).setValue(codigo);
        const Gravacao g = posta(destino);
        // The first refused write stops the loop with its messages, and any conflicts found so far
        // are added after them.
        if (!g.gravou) {
            c.mensagens = g.mensagens;
            alvo.cancel();
            break;
        }
        ++c.feitos;
    }
    if (!conflitos.isEmpty()) {
        const bool daDespesa = destino == Pagina::FichaReceita;
        c.mensagens.aviso(QStringLiteral("Atenção"),
                          (daDespesa ? QStringLiteral("Fichas da despesa com código diferente do já repetido na ficha da receita correspondente (ficou o primeiro):\n")
                                     : QStringLiteral("Fichas da receita com código diferente do já repetido na ficha da despesa correspondente (ficou o primeiro):\n"))
                              + conflitos.join(QLatin1Char('\n')));
    }
    if (fechar)
        origem.close();
    return c;
}

Gravacao Relacionamentos::ordena(Pagina p, const QString& campo)
{
    db::ClientDataSet& ds = dados(p);
    if (!ds.isActive())
        return {};
    // A pending edit is written before reordering. If it is refused, the order is not changed and
    // the refusal's messages are returned.
    Gravacao g = posta(p);
    if (!g.gravou)
        return g;
    ds.setIndexFieldNames(campo);
    ds.first();
    return g;
}

} // namespace relacao
