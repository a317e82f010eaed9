/*
 * Fakes a PostgreSQL backend for tests by buffering each accepted socket's bytes and parsing them,
 * first as start-up packets and then as typed messages. A protocol-3 start-up gets a login that
 * asks for nothing, followed by ready-for-query. SSL and GSS requests are declined with 'N', and
 * the client may go on to its real start-up on the same socket. Each simple query is recorded and
 * given a canned answer. Statements naming the held table or starting with EXECUTE get no reply at
 * all, so the client stays blocked.
 */
#include "held_insert_server.h"

#include <QTcpSocket>
#include <QtEndian>

namespace quorvex::testing {

namespace {

// These codes are matched against the second int32 of a start-up packet; a packet with any other
// code is consumed without a reply.
constexpr quint32 kProtocol3 = 196608;
constexpr quint32 kSslRequest = 80877103;
constexpr quint32 kGssRequest = 80877104;
constexpr quint32 kCancelRequest = 80877102;

// Every integer on the wire is big-endian, so both helpers write in network order.
QByteArray int32(qint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray int16(qint16 value) {
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// One backend message: type, length (itself included), body.
QByteArray message(char type, const QByteArray& body) {
    // For example, body "I" gives length 5 and the six bytes 'Z', 0, 0, 0, 5, 'I'.
    return type + int32(static_cast<qint32>(body.size() + 4)) + body;
}

QByteArray parameter(const char* name, const char* value) {
    return message('S', QByteArray(name) + '\0' + QByteArray(value) + '\0');
}

// A one-row, one-column text result.
QByteArray oneValue(const QByteArray& value) {
    // Holds one row-description field: the name "x" with its nul, then table id, column number,
    // type id, type size, type modifier and format code, each in the width the protocol fixes.
    const QByteArray field =
        QByteArray("x") + '\0' + int32(0) + int16(0) + int32(25) + int16(-1) + int32(-1) + int16(0);
    // Sends a row description, one data row whose value is length-prefixed, then command complete;
    // the caller appends ready-for-query.
    return message('T', int16(1) + field) +
           message('D', int16(1) + int32(static_cast<qint32>(value.size())) + value) +
           message('C', QByteArray("SELECT 1") + '\0');
}

}  // namespace

HeldInsertServer::HeldInsertServer(const QString& heldTable, QObject* parent)
    : QTcpServer(parent), heldTable_(heldTable) {
    // Drains every pending connection in one go, since one newConnection signal may stand for
    // several sockets.
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            // Per-socket state lives in properties; "started" tells serve which framing to expect
            // next.
            socket->setProperty("started", false);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            // A socket is deleted only once its peer goes, so a held client keeps its socket open.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void HeldInsertServer::serve(QTcpSocket* socket) {
    // Bytes left over from the last readyRead are put in front of the new ones, so a message split
    // across reads is still parsed whole.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    for (;;) {
        const bool started = socket->property("started").toBool();
        if (!started) {
            // Start-up packets: length, code, body; no type byte.
            if (buffer.size() < 8) {
                break;
            }
            const qint32 length = qFromBigEndian<qint32>(buffer.constData());
            // The start-up length counts itself and the code, so an 8-byte SSL request has length
            // 8 and is removed whole.
            if (buffer.size() < length) {
                break;
            }
            const quint32 code = qFromBigEndian<quint32>(buffer.constData() + 4);
            buffer.remove(0, length);
            if (code == kSslRequest || code == kGssRequest) {
                // Declines encryption; the loop then parses the client's real start-up packet from
                // the same buffer.
                socket->write("N");
            } else if (code == kCancelRequest) {
                // Taken in, never acted on.
            } else if (code == kProtocol3) {
                socket->setProperty("started", true);
                // Sends AuthenticationOk (R with 0), the parameter statuses a driver reads, key
                // data, and an idle ready-for-query, with no password step in between.
                socket->write(message('R', int32(0)) + parameter("server_version", "15.0") +
                              parameter("server_encoding", "UTF8") + parameter("client_encoding", "UTF8") +
                              parameter("DateStyle", "ISO, MDY") + parameter("integer_datetimes", "on") +
                              parameter("standard_conforming_strings", "on") +
                              message('K', int32(4242) + int32(17)) + message('Z', QByteArray("I")));
            }
            continue;
        }
        if (buffer.size() < 5) {
            break;
        }
        const char type = buffer.at(0);
        const qint32 length = qFromBigEndian<qint32>(buffer.constData() + 1);
        // A typed message's length leaves out the type byte, so a 'Q' with length 13 takes 14
        // bytes and its body is the 9 bytes from offset 5.
        if (buffer.size() < length + 1) {
            break;
        }
        const QByteArray body = buffer.mid(5, length - 4);
        buffer.remove(0, length + 1);
        if (type == 'Q') {
            // The query text ends at the first nul; message types other than Q and X are consumed
            // without any reply.
            answerStatement(socket, QString::fromUtf8(body.left(body.indexOf('\0'))));
        } else if (type == 'X') {
            socket->disconnectFromHost();
            break;
        }
    }
    // Whatever incomplete message remains is saved for the next readyRead.
    socket->setProperty("buffer", buffer);
}

void HeldInsertServer::answerStatement(QTcpSocket* socket, const QString& statement) {
    statements_ << statement;
    // This check comes before anything is written, so a held statement is recorded and counted but
    // the client never even sees ready-for-query.
    if (statement.contains(heldTable_, Qt::CaseInsensitive) ||
        statement.startsWith(QLatin1String("EXECUTE"), Qt::CaseInsensitive)) {
        ++held_;  // never answered
        return;
    }
    // The reply tag is the statement's first space-separated word in upper case; "set datestyle to
    // iso" is answered with SET.
    const QString verb = statement.section(QLatin1Char(' '), 0, 0).toUpper();
    QByteArray reply;
    if (verb == QLatin1String("SELECT")) {
        reply = statement.contains(QLatin1String("version()"), Qt::CaseInsensitive)
                    ? oneValue("PostgreSQL 15.0 on x86_64-pc-linux-gnu")
                    : oneValue("\\\\");
    } else {
        reply = message('C', verb.toLatin1() + '\0');
    }
    socket->write(reply + message('Z', QByteArray("I")));
}

}  // namespace quorvex::testing
