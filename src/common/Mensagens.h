#pragma once
// What a service has to say: a list of messages, each with its kind, the
// title of the box it becomes and its exact text. Services return it (or
// tell it as each message comes, on long runs); screens show each as a box
// (common/ui/MostraMensagens.h) and diario-cli prints it on stderr. A
// question whose answer changes a run is never a message: it is a value of
// the request or a callback of the run.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace mensagens {

enum class Tipo {
    Simples,     // a plain box: no icon, no title
    Informacao,
    Aviso,
    Erro,
};

struct Mensagem {
    Tipo tipo = Tipo::Simples;
    QString titulo;
    QString texto;
    bool operator==(const Mensagem&) const = default;
};

inline const QString kAtencao = QStringLiteral("Atenção");

inline Mensagem simples(const QString& texto) { return {Tipo::Simples, QString(), texto}; }
inline Mensagem informacao(const QString& texto, const QString& titulo = kAtencao) { return {Tipo::Informacao, titulo, texto}; }
inline Mensagem aviso(const QString& titulo, const QString& texto) { return {Tipo::Aviso, titulo, texto}; }
inline Mensagem erro(const QString& titulo, const QString& texto) { return {Tipo::Erro, titulo, texto}; }

// The messages of one call, in the order they were said. `aoAcrescentar`,
// when set, hears each one as it is added, so a long run's messages reach
// the user while it runs (the list keeps them all the same).
class Lista {
public:
    std::function<void(const Mensagem&)> aoAcrescentar;

    void acrescenta(const Mensagem& m)
    {
        m_itens.append(m);
        if (aoAcrescentar)
            aoAcrescentar(m);
    }
    void simples(const QString& texto) { acrescenta(mensagens::simples(texto)); }
    void informacao(const QString& texto, const QString& titulo = kAtencao) { acrescenta(mensagens::informacao(texto, titulo)); }
    void aviso(const QString& titulo, const QString& texto) { acrescenta(mensagens::aviso(titulo, texto)); }
    void erro(const QString& titulo, const QString& texto) { acrescenta(mensagens::erro(titulo, texto)); }

    const QList<Mensagem>& itens() const { return m_itens; }
    bool vazia() const { return m_itens.isEmpty(); }
    bool tem(Tipo tipo) const
    {
        for (const Mensagem& m : m_itens)
            if (m.tipo == tipo)
                return true;
        return false;
    }
    QStringList textos() const
    {
        QStringList t;
        for (const Mensagem& m : m_itens)
            t << m.texto;
        return t;
    }

private:
    QList<Mensagem> m_itens;
};

// What a write came to: not `gravou` when a change was refused or held
// back; the messages say why.
struct Gravacao {
    bool gravou = false;
    Lista mensagens;
};

// "[Atenção] texto", or the bare text of a plain message: how the batch
// command prints a message.
inline QString linha(const Mensagem& m)
{
    return (m.titulo.isEmpty() ? QString() : QStringLiteral("[%1] ").arg(m.titulo)) + m.texto;
}

} // namespace mensagens
