#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace core {

class Engine;

// One prepared statement of a connection, its parameters named :name. What Query runs; each
// engine's connection makes its own.
class Statement {
public:
    virtual ~Statement() = default;

    virtual bool hasParameter(const QString& name) const = 0;
    // Throws DbError when the statement has no parameter of that name.
    virtual void bind(const QString& name, const QVariant& value) = 0;
    // Runs the statement with the values bound, handing the column names over first and then each
    // row in turn; the statement can run again afterwards. Throws DbError.
    virtual void run(const std::function<void(const QStringList& columns)>& columns,
                     const std::function<void(const QVector<QVariant>& row)>& row) = 0;
    // How many rows the last run wrote.
    virtual int changes() const = 0;
    // The statement with its values written in, for checking which index it uses.
    virtual QString withValues() const = 0;
};

// One open connection to a database: the engine's own part of Database.
class Connection {
public:
    virtual ~Connection() = default;

    virtual const Engine& engine() const = 0;
    // Throws DbError.
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    // Several statements without parameters. Throws DbError.
    virtual void execScript(const QString& sql) = 0;
};

} // namespace core
