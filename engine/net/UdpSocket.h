#pragma once
// UDP over POSIX sockets: host-name lookup and a connected datagram socket with a receive timeout.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/socket.h>

namespace engine {

struct NetAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    bool IsIPv4() const { return storage.ss_family == AF_INET; }
    uint16_t Port() const;
    std::string Text() const;  // "1.2.3.4:123"
    bool SameEndpoint(const NetAddress& other) const;
};

struct HostLookup {
    std::vector<NetAddress> addresses;  // in the resolver's order
    std::string error;                  // empty on success
};

// Resolves a host name (or a numeric address) for UDP on a port. Blocks; no time limit of its own.
HostLookup LookupHost(const std::string& host, uint16_t port);

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket() { Close(); }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    UdpSocket(UdpSocket&& other) noexcept : fd_(other.fd_), error_(std::move(other.error_)) { other.fd_ = -1; }

    bool Open(int family = AF_INET);
    bool IsOpen() const { return fd_ >= 0; }
    // Binds to a local address (a port of 0 lets the system choose); for peers that wait for requests.
    bool Bind(const std::string& numericHost, uint16_t port);
    uint16_t LocalPort() const;
    bool SetReceiveTimeout(int milliseconds);
    // Afterwards the system drops datagrams from any other sender.
    bool Connect(const NetAddress& address);
    bool Send(const void* data, size_t size);
    bool SendTo(const void* data, size_t size, const NetAddress& to);
    // Bytes received (the datagram is cut at `capacity`), or -1 on timeout or error (see Error()).
    long Receive(void* buffer, size_t capacity, NetAddress* from = nullptr);
    bool TimedOut() const { return timedOut_; }
    void Close();

    const std::string& Error() const { return error_; }

private:
    bool Fail(const std::string& what);
    int fd_ = -1;
    bool timedOut_ = false;
    std::string error_;
};

}  // namespace engine
