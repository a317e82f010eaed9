#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

namespace quorvex::testing {

// A database server on 127.0.0.1 that speaks just enough of the PostgreSQL protocol to let a login
// through (no password asked) and answer the driver's setup statements, and then never answers a
// statement that names `heldTable`: the client waits for ever unless it gives up by itself. Cancel
// requests are taken in and ignored.
class HeldInsertServer : public QTcpServer {
    Q_OBJECT
  public:
    explicit HeldInsertServer(const QString& heldTable, QObject* parent = nullptr);

    // Every statement received, in order; held ones included.
    const QStringList& statements() const { return statements_; }
    int heldCount() const { return held_; }

  private:
    void serve(QTcpSocket* socket);
    void answerStatement(QTcpSocket* socket, const QString& statement);

    QString heldTable_;
    QStringList statements_;
    int held_ = 0;
};

}  // namespace quorvex::testing
