/*
 * Listens on a free loopback port and serves connections one at a time on its own thread, reading
 * each request, keeping it and answering with a fixed status. The constructor has the port ready
 * before it returns, and the destructor ends the thread. A mutex guards the kept requests, which
 * the server thread writes and the test reads.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qc::test {

// An HTTP server on 127.0.0.1 that keeps every request it gets and answers each with `status`.
class LocalServer {
public:
    struct Request {
        std::string head; // request line and headers
        std::string body;
    };

    explicit LocalServer(int status = 200) : status_(status)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        // The port was left at 0, so the system has chosen one; this reads it back.
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        // Started last, since serve() uses the listening socket at once.
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalServer()
    {
        // The order matters: shutdown wakes an accept() that is still waiting, which then fails
        // and ends serve(). Joining first would wait forever.
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }

    int port() const { return port_; }
    // Returns a copy made under the lock, so a caller can go through it while more requests
    // arrive.
    std::vector<Request> requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void serve()
    {
        while (!stopping_) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            std::string data;
            char buffer[4096];
            std::size_t headEnd = std::string::npos, length = 0;
            for (;;) {
                const ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                data.append(buffer, std::size_t(n));
                if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                    const auto at = data.find("Content-Length: ");
                    // "Content-Length: " has 16 characters. Without that header the body counts as
                    // empty.
                    length = at == std::string::npos ? 0 : std::stoul(data.substr(at + 16));
                }
                // With the head ending at 100 and a length of 10, the request is complete at 114
                // bytes, the blank line taking four.
                if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length)
                    break;
            }
            {
                // Kept before the answer is written, so a client that has its answer can rely on
                // finding its request here.
                std::lock_guard lock(mutex_);
                requests_.push_back({data.substr(0, headEnd), headEnd == std::string::npos ? "" : data.substr(headEnd + 4)});
            }
            const std::string answer =
                "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!::write(client, answer.data(), answer.size());
            ::close(client);
        }
    }

    int status_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<Request> requests_;
    std::thread thread_;
};

} // namespace qc::test
