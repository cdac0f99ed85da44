/*
 * Builds the maintenance grid's spreadsheet table from a row source it is handed: a named
 * report::Tabela holding fourteen columns, each a heading, a type and the source field it reads.
 * The rows are only stored here; the table describes how they are shown.
 */
#include "TabelaManutencao.h"

namespace tabelamanutencao {

report::Tabela tabela(std::shared_ptr<const report::RowSource> linhas)
{
    using report::Coluna;
    using report::coluna;
    report::Tabela t;
    t.nome = QStringLiteral("Manutenção do Diário");
    t.linhas = std::move(linhas);
    // Each entry is heading, type, source field and, for four text columns, a width. The account
    // code and the two vínculo codes are typed as text rather than numbers, while the record
    // number (SEQ), the entity (UG), the group and the sequence are integers.
    t.colunas = {coluna(QStringLiteral("REG"), Coluna::Tipo::Inteiro, QStringLiteral("SEQ")),
                 coluna(QStringLiteral("ENTIDADE"), Coluna::Tipo::Inteiro, QStringLiteral("UG")),
                 coluna(QStringLiteral("CONTA"), Coluna::Tipo::Texto, QStringLiteral("BALCO"), 14),
                 coluna(QStringLiteral("TITULO DA CONTA"), Coluna::Tipo::Texto, QStringLiteral("TITCO"), 32),
                 coluna(QStringLiteral("DATA"), Coluna::Tipo::Data, QStringLiteral("DATAE")),
                 coluna(QStringLiteral("NDOC"), Coluna::Tipo::Texto, QStringLiteral("NDOC")),
                 coluna(QStringLiteral("DEBITO"), Coluna::Tipo::Valor, QStringLiteral("DEBIT")),
                 coluna(QStringLiteral("CREDITO"), Coluna::Tipo::Valor, QStringLiteral("CREDI")),
                 coluna(QStringLiteral("EVENTO"), Coluna::Tipo::Texto, QStringLiteral("EVENTO")),
                 coluna(QStringLiteral("GRUPO"), Coluna::Tipo::Inteiro, QStringLiteral("GRUPO")),
                 coluna(QStringLiteral("VINGRUPO"), Coluna::Tipo::Texto, QStringLiteral("VINGRUPO")),
                 coluna(QStringLiteral("VINCODIGO"), Coluna::Tipo::Texto, QStringLiteral("VINCODIGO")),
                 coluna(QStringLiteral("DISCRI"), Coluna::Tipo::Texto, QStringLiteral("DISCRI"), 60),
                 coluna(QStringLiteral("SEQUENCIA"), Coluna::Tipo::Inteiro, QStringLiteral("SEQUENCIA"))};
    return t;
}

} // namespace tabelamanutencao
