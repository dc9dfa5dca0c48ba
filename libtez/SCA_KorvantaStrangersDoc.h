// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "libtez/SCA_KorvantaProtocolDoc.h"

// The part of the protocol reference that tells a client writer what the service lets a
// connection that has not logged in take, what such a client must do, who gives way when the
// places are full, what is not promised, and what floods were measured to do. The limits come
// from the service and the stranger policy; the measured figures are the text's own, each with
// the load it was measured at.
class SCA_KorvantaStrangersDoc {
public:
    SCA_KorvantaStrangersDoc() = delete;

    static std::string Text(const SCA_KorvantaProtocolDoc::SessionLimits& limits);

private:
    static std::string Limits(const SCA_KorvantaProtocolDoc::SessionLimits& limits);
    static std::string WhoGivesWay(const SCA_KorvantaProtocolDoc::SessionLimits& limits);
    static std::string Promises(const SCA_KorvantaProtocolDoc::SessionLimits& limits);
    static std::string Measured();
};
