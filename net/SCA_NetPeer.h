// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

class SCA_NetSocket;

// Who is at the other end of a connection, as far as the server can tell: the peer's address
// and, for a peer on this computer, the user that owns its socket. Every process of this
// computer may reach the server from any of the computer's own addresses, any of the 16 million
// loopback addresses among them, at will: there the address tells one local user from another
// no better than a shared remote address tells who sits behind it, and counted by address one
// local user would be as many peers as it takes addresses, and all local users one peer on
// the address they share. The owner tells them apart.
struct SCA_NetPeer {
    static constexpr uint32_t kNoOwner = 0xFFFFFFFFu;

    std::string Address;
    // The user id that owns the peer's socket; kNoOwner when the peer is not on this computer
    // or the system could not say.
    uint32_t Owner = kNoOwner;

    // The text the server counts places and failed logins by: the address, or for a peer on
    // this computer whose owner is known, that owner on every address ("local uid 1000").
    std::string Key() const;
    // The text the log names the peer by: the address, and the owner where it is known
    // ("127.0.0.5 uid 1000").
    std::string Name() const;

    // The peer of a connected socket, the owner looked up for a peer on this computer
    // (*ownerError as FindLocalOwner sets it, 0 when none was looked up); an empty address when
    // the socket has no peer.
    static SCA_NetPeer Of(const SCA_NetSocket& link, uint32_t* ownerError);
    // Whether address (text) is one of this computer's own: a loopback address, or one that
    // its interfaces have. Those are read again at most once a second, when an address is not
    // among them: one added since counts as another computer's until then.
    static bool IsOwnAddress(const char* address);
    // The user id that owns the socket at the other end of link, a connection between two
    // sockets of this computer, as the kernel's socket diagnostics tell it; kNoOwner with
    // *error ENOENT when that socket is gone or no process holds it (its client left), or
    // another errno value when the system could not be asked.
    static uint32_t FindLocalOwner(const SCA_NetSocket& link, uint32_t* error);
};
