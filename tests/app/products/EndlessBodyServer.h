#pragma once

#include <QByteArray>

#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/SafetyLimit.h"

// A download's worst case, for the download tests and the download benchmark.

/// An HTTP server on 127.0.0.1 on a thread of its own, as fast as the loopback connection goes: it
/// takes one connection, answers 200 with a body of `chunk` repeated, without length and without
/// end, and stops by itself when the client closes the connection or when `limit` bytes were sent.
/// A client that neither reads nor closes for the safety limit (a hung one: a busy machine keeps the
/// program's thread from its reads for seconds at most) ends it too, as does the end of the server
/// before any client came.
class EndlessBodyServer {
public:
    EndlessBodyServer(QByteArray chunk, qint64 limit) : m_chunk(std::move(chunk)), m_limit(limit)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~EndlessBodyServer()
    {
        if (m_listener >= 0)
            ::shutdown(m_listener, SHUT_RDWR);  // wakes a wait for a client that never came
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    EndlessBodyServer(const EndlessBodyServer &) = delete;
    EndlessBodyServer &operator=(const EndlessBodyServer &) = delete;

    QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(m_port); }

private:
    void serve() const
    {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, testsupport::SafetyLimitMs) != 1)
            return;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        const timeval patience{testsupport::SafetyLimitMs / 1000, 0};
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, got);
        }
        const QByteArray header = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
        bool open = ::send(client, header.constData(), size_t(header.size()), MSG_NOSIGNAL) == header.size();
        for (qint64 sent = 0; open && sent < m_limit; sent += m_chunk.size())
            open = ::send(client, m_chunk.constData(), size_t(m_chunk.size()), MSG_NOSIGNAL) == m_chunk.size();
        ::close(client);
    }

    QByteArray m_chunk;
    qint64 m_limit = 0;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};
