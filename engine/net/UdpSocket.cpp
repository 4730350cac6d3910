/*
 * Wraps the socket calls for UDP and turns their failures into return values plus a text kept in
 * error_. A client takes an address from LookupHost, opens a socket of that address's family, sets
 * the timeout and connects before using Send and Receive. A waiting peer opens, binds, and answers
 * with SendTo to the address Receive filled in. Options, binding and connection belong to the
 * descriptor, so they must be set again after another Open.
 */
#include "engine/net/UdpSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

// Ports are stored in network byte order, hence ntohs; an address of another family, such as a
// default one, gives 0.
uint16_t NetAddress::Port() const {
    if (storage.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(storage).sin_port);
    if (storage.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(storage).sin6_port);
    return 0;
}

std::string NetAddress::Text() const {
    char buf[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(storage).sin_addr, buf, sizeof buf);
        return std::string(buf) + ":" + std::to_string(Port());
    }
    if (storage.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(storage).sin6_addr, buf, sizeof buf);
        // Brackets keep the port apart from the address's own colons, as in "[::1]:123".
        return "[" + std::string(buf) + "]:" + std::to_string(Port());
    }
    return "(no address)";
}

// Compares only family, port and address bytes, not whole storage. An IPv4 address and its
// IPv4-mapped IPv6 form therefore count as different.
bool NetAddress::SameEndpoint(const NetAddress& other) const {
    if (storage.ss_family != other.storage.ss_family) return false;
    if (storage.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(storage);
        const auto& b = reinterpret_cast<const sockaddr_in&>(other.storage);
        return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
    }
    if (storage.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(storage);
        const auto& b = reinterpret_cast<const sockaddr_in6&>(other.storage);
        return a.sin6_port == b.sin6_port && std::memcmp(&a.sin6_addr, &b.sin6_addr, sizeof a.sin6_addr) == 0;
    }
    return false;
}

HostLookup LookupHost(const std::string& host, uint16_t port) {
    HostLookup out;
    addrinfo hints{};
    // Both IPv4 and IPv6 results are wanted, so callers must open the socket with the family of
    // the address they pick.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) {
        out.error = "host '" + host + "' not found: " + gai_strerror(rc);
        return out;
    }
    for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        NetAddress addr;
        std::memcpy(&addr.storage, a->ai_addr, a->ai_addrlen);
        addr.length = a->ai_addrlen;
        out.addresses.push_back(addr);
    }
    // The entries were copied by value above, so the results outlive the resolver's list.
    freeaddrinfo(list);
    if (out.addresses.empty()) out.error = "host '" + host + "' has no address";
    return out;
}

// Reads errno, so it must run before another call can overwrite it. It returns false so that
// callers can fail in one statement.
bool UdpSocket::Fail(const std::string& what) {
    error_ = what + ": " + std::strerror(errno);
    return false;
}

bool UdpSocket::Open(int family) {
    // Closing first keeps a second Open from leaking the earlier descriptor.
    Close();
    fd_ = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd_ < 0) return Fail("socket");
    return true;
}

// Takes only dotted IPv4 text and looks up no names, so the socket must have been opened with
// AF_INET.
bool UdpSocket::Bind(const std::string& numericHost, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (inet_pton(AF_INET, numericHost.c_str(), &a.sin_addr) != 1) {
        error_ = "bind: '" + numericHost + "' is not an IPv4 address";
        return false;
    }
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return Fail("bind");
    return true;
}

// Tells which port the system chose after a Bind to port 0; 0 here means the query failed.
uint16_t UdpSocket::LocalPort() const {
    sockaddr_storage s{};
    socklen_t len = sizeof s;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&s), &len) != 0) return 0;
    NetAddress a;
    a.storage = s;
    a.length = len;
    return a.Port();
}

bool UdpSocket::SetReceiveTimeout(int milliseconds) {
    timeval tv{};
    if (milliseconds > 0) {
        // Splits into whole seconds and microseconds: 2500 ms gives tv_sec 2 and tv_usec 500000.
        tv.tv_sec = milliseconds / 1000;
        tv.tv_usec = (milliseconds % 1000) * 1000;
    } else {
        tv.tv_usec = 1000;  // 0 would mean "wait forever": the smallest wait instead
    }
    if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) return Fail("setsockopt");
    return true;
}

bool UdpSocket::Connect(const NetAddress& address) {
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0)
        return Fail("connect to " + address.Text());
    return true;
}

// Names no destination, so Connect must have succeeded first.
bool UdpSocket::Send(const void* data, size_t size) {
    ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
    if (n < 0) return Fail("send");
    if (static_cast<size_t>(n) != size) {
        error_ = "send: short write";
        return false;
    }
    return true;
}

bool UdpSocket::SendTo(const void* data, size_t size, const NetAddress& to) {
    ssize_t n = ::sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to.storage), to.length);
    if (n < 0) return Fail("sendto " + to.Text());
    return static_cast<size_t>(n) == size;
}

// Returning 0 means an empty datagram, not a closed connection, so only negative values are
// failures.
long UdpSocket::Receive(void* buffer, size_t capacity, NetAddress* from) {
    timedOut_ = false;
    sockaddr_storage src{};
    socklen_t len = sizeof src;
    ssize_t n;
    // A signal can interrupt the wait; the retry starts a full timeout again, so the total wait
    // may exceed it.
    do {
        n = ::recvfrom(fd_, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&src), &len);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        // An expired SO_RCVTIMEO is reported through these codes, which sets a timeout apart from
        // a real error.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            timedOut_ = true;
            error_ = "no reply before the receive timeout";
        } else {
            Fail("receive");
        }
        return -1;
    }
    if (from != nullptr) {
        from->storage = src;
        from->length = len;
    }
    return static_cast<long>(n);
}

void UdpSocket::Close() {
    if (fd_ >= 0) ::close(fd_);
    // Resetting to -1 makes repeated calls harmless, including the destructor's, and turns IsOpen
    // false.
    fd_ = -1;
}

}  // namespace engine
