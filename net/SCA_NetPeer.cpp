// SPDX-License-Identifier: MIT
#include "net/SCA_NetPeer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "libmor/SCA_Clock.h"
#include "net/SCA_NetSocket.h"

namespace {

// The kernel answers a lookup of one socket at once; this only bounds a reply that is lost.
constexpr int kDiagReplyWaitMs = 100;
// One recv takes the whole reply into a buffer of this size, and the messages in it are then
// walked one by one.
constexpr size_t kDiagReplySize = 8192;

// How long the interfaces' addresses are taken as they were read: a flood from other computers
// reads them no more often than this.
constexpr uint64_t kOwnAddressesMaxAgeMs = 1000;

// The netlink header and the request go out as one datagram, and nlmsg_len counts both.
struct DiagRequest {
    nlmsghdr Header;
    inet_diag_req_v2 Request;
};

// Copies the two ends of a connection of one address family into the socket's id: the
// socket sought has the peer's address and port as its own.
template <typename Address, typename Bytes>
void FillEnds(const sockaddr_storage& peer, const sockaddr_storage& own, uint16_t Address::*port,
              Bytes Address::*bytes, inet_diag_sockid* id) {
    // The caller has already checked that both ends share this family, so each can be read as that
    // family's address struct.
    const auto& from = reinterpret_cast<const Address&>(peer);
    const auto& to = reinterpret_cast<const Address&>(own);
    // Ports are copied as stored, in network byte order, which is how both sockaddr and
    // inet_diag_sockid hold them. For IPv4 only the first of the four address words is written;
    // the rest stay zero from the request's value-initialisation.
    id->idiag_sport = from.*port;
    id->idiag_dport = to.*port;
    std::memcpy(id->idiag_src, &(from.*bytes), sizeof(Bytes));
    std::memcpy(id->idiag_dst, &(to.*bytes), sizeof(Bytes));
}

// The socket at the other end of link: its own address and port are link's peer's, and its
// peer is link's own end.
bool FillSocketId(const SCA_NetSocket& link, inet_diag_req_v2* request) {
    // getsockname gives the server's end and getpeername the client's.
    sockaddr_storage local{};
    sockaddr_storage remote{};
    socklen_t localSize = sizeof(local);
    socklen_t remoteSize = sizeof(remote);
    const int descriptor = link.GetDescriptor();
    // A closed descriptor, a socket that lost its peer or ends of different families give false,
    // which FindLocalOwner reports as ENOENT.
    if (descriptor < 0 ||
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
        getpeername(descriptor, reinterpret_cast<sockaddr*>(&remote), &remoteSize) != 0 ||
        local.ss_family != remote.ss_family) {
        return false;
    }
    request->sdiag_family = static_cast<uint8_t>(remote.ss_family);
    request->sdiag_protocol = IPPROTO_TCP;
    // Every TCP state is matched, so a socket that is closing is still found, and ReadOwner then
    // tells it apart by its inode.
    request->idiag_states = ~0u;
    // No cookie is known, so the kernel matches the socket by its addresses and ports alone.
    request->id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    request->id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    if (remote.ss_family == AF_INET) {
        FillEnds(remote, local, &sockaddr_in::sin_port, &sockaddr_in::sin_addr, &request->id);
        return true;
    }
    if (remote.ss_family == AF_INET6) {
        FillEnds(remote, local, &sockaddr_in6::sin6_port, &sockaddr_in6::sin6_addr, &request->id);
        return true;
    }
    return false;
}

// Waits at most kDiagReplyWaitMs and answers with the first socket message or netlink error in the
// reply; in every other outcome it returns kNoOwner with *error set.
uint32_t ReadOwner(int diag, uint32_t* error) {
    pollfd entry{diag, POLLIN, 0};
    if (poll(&entry, 1, kDiagReplyWaitMs) <= 0) {
        *error = ETIMEDOUT;
        return SCA_NetPeer::kNoOwner;
    }
    alignas(nlmsghdr) char reply[kDiagReplySize];
    // poll has said a reply is there, so recv need not block; an empty read counts as EPROTO.
    const ssize_t got = recv(diag, reply, sizeof(reply), MSG_DONTWAIT);
    if (got <= 0) {
        *error = got < 0 ? static_cast<uint32_t>(errno) : EPROTO;
        return SCA_NetPeer::kNoOwner;
    }
    auto length = static_cast<unsigned>(got);
    // NLMSG_OK and NLMSG_NEXT keep the walk inside the bytes received, and a message too short for
    // its payload struct is passed over.
    for (auto* header = reinterpret_cast<nlmsghdr*>(reply); NLMSG_OK(header, length);
         header = NLMSG_NEXT(header, length)) {
        if (header->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
            header->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
            const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
            if (found->idiag_inode == 0) {
                // No process holds it any more: the client closed it, and the kernel, which
                // keeps it a while to finish the connection, names root as its owner.
                *error = ENOENT;
                return SCA_NetPeer::kNoOwner;
            }
            return found->idiag_uid;
        }
        if (header->nlmsg_type == NLMSG_ERROR &&
            header->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr))) {
            // Netlink carries the error as a negated errno, so its sign is dropped before it is
            // stored.
            const int code = static_cast<const nlmsgerr*>(NLMSG_DATA(header))->error;
            *error = static_cast<uint32_t>(code < 0 ? -code : code);
            return SCA_NetPeer::kNoOwner;
        }
    }
    *error = EPROTO;
    return SCA_NetPeer::kNoOwner;
}

// Addresses as IPv6, an IPv4 one mapped into it, so that both families compare alike.
void MapIpv4(const in_addr& v4, in6_addr* address) {
    *address = in6_addr{};
    address->s6_addr[10] = 0xFF;
    address->s6_addr[11] = 0xFF;
    std::memcpy(&address->s6_addr[12], &v4, sizeof(v4));
}

// IPv4 text is tried first and mapped. The IPv6 text of a mapped address parses to the same bytes,
// so the two forms compare equal.
bool ToIpv6(const char* text, in6_addr* address) {
    in_addr v4{};
    if (inet_pton(AF_INET, text, &v4) == 1) {
        MapIpv4(v4, address);
        return true;
    }
    return inet_pton(AF_INET6, text, address) == 1;
}

// An interface entry may have no address or one of another family; both give false and are left
// out.
bool ToIpv6(const sockaddr* from, in6_addr* address) {
    if (from != nullptr && from->sa_family == AF_INET) {
        MapIpv4(reinterpret_cast<const sockaddr_in*>(from)->sin_addr, address);
        return true;
    }
    if (from != nullptr && from->sa_family == AF_INET6) {
        *address = reinterpret_cast<const sockaddr_in6*>(from)->sin6_addr;
        return true;
    }
    return false;
}

// The addresses of this computer's interfaces, as last read.
class OwnAddresses {
public:
    bool Has(const in6_addr& address) {
        // A hit is answered from the list without reading it again. A miss reads the list again
        // only if it was never read or is at least kOwnAddressesMaxAgeMs old. For example, after a
        // read at 0 ms, a miss at 500 ms returns false at once and a miss at 1000 ms reads again.
        std::lock_guard<std::mutex> hold(m_Lock);
        if (Find(address)) {
            return true;
        }
        const uint64_t nowMs = SCA_GetClock().MonotonicMs();
        if (m_Read && nowMs - m_ReadMs < kOwnAddressesMaxAgeMs) {
            return false;
        }
        Read();
        m_Read = true;
        m_ReadMs = nowMs;
        return Find(address);
    }

private:
    bool Find(const in6_addr& address) const {
        return std::any_of(m_Addresses.begin(), m_Addresses.end(), [&](const in6_addr& own) {
            return std::memcmp(&own, &address, sizeof(own)) == 0;
        });
    }

    // The list is cleared first, so if getifaddrs fails no interface address counts until the next
    // read, since Has stamps the read time either way.
    void Read() {
        m_Addresses.clear();
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) != 0) {
            return;
        }
        for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
            in6_addr address{};
            if (ToIpv6(entry->ifa_addr, &address)) {
                m_Addresses.push_back(address);
            }
        }
        freeifaddrs(list);
    }

    std::mutex m_Lock;
    std::vector<in6_addr> m_Addresses;
    bool m_Read = false;
    uint64_t m_ReadMs = 0;
};

} // namespace

bool SCA_NetPeer::IsOwnAddress(const char* address) {
    // The function-local static is built once, on first use. Loopback addresses are matched before
    // the cached list is looked at.
    static OwnAddresses own;
    in6_addr bytes{};
    return address != nullptr && (SCA_NetSocket::IsLoopbackAddress(address) ||
                                  (ToIpv6(address, &bytes) && own.Has(bytes)));
}

std::string SCA_NetPeer::Key() const {
    // Only a peer on this computer whose owner is known gets the owner key, so all of that user's
    // addresses count as one peer.
    if (Owner == kNoOwner || !IsOwnAddress(Address.c_str())) {
        return Address;
    }
    return "local uid " + std::to_string(Owner);
}

std::string SCA_NetPeer::Name() const {
    if (Owner == kNoOwner || !IsOwnAddress(Address.c_str())) {
        return Address;
    }
    return Address + " uid " + std::to_string(Owner);
}

SCA_NetPeer SCA_NetPeer::Of(const SCA_NetSocket& link, uint32_t* ownerError) {
    SCA_NetPeer peer;
    *ownerError = 0;
    char address[64] = "";
    if (link.GetPeerAddress(address, sizeof(address))) {
        peer.Address = address;
    }
    if (IsOwnAddress(address)) {
        // The owner is looked up only for this computer's own addresses; for any other peer
        // *ownerError stays 0.
        peer.Owner = FindLocalOwner(link, ownerError);
    }
    return peer;
}

uint32_t SCA_NetPeer::FindLocalOwner(const SCA_NetSocket& link, uint32_t* error) {
    *error = 0;
    DiagRequest request{};
    if (!FillSocketId(link, &request.Request)) {
        *error = ENOENT; // no peer any more
        return kNoOwner;
    }
    request.Header.nlmsg_len = sizeof(request);
    request.Header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.Header.nlmsg_flags = NLM_F_REQUEST;
    // A socket is opened for each lookup and closed on every path below; SOCK_CLOEXEC keeps it
    // from passing to programs this process executes.
    const int diag = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (diag < 0) {
        *error = static_cast<uint32_t>(errno);
        return kNoOwner;
    }
    sockaddr_nl kernel{};
    // A zeroed netlink address, with port id 0, sends the request to the kernel.
    kernel.nl_family = AF_NETLINK;
    uint32_t owner = kNoOwner;
    // A reply is awaited only after the whole request has gone out.
    if (sendto(diag, &request, sizeof(request), 0, reinterpret_cast<const sockaddr*>(&kernel),
               sizeof(kernel)) == static_cast<ssize_t>(sizeof(request))) {
        owner = ReadOwner(diag, error);
    } else {
        *error = static_cast<uint32_t>(errno);
    }
    close(diag);
    return owner;
}
