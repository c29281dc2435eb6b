/*
 * Reads the launch tokens, frames command bodies for the host with them, and words the complaint
 * about a tag too long to fit. JoinCommandLine builds a line in the shape ParseLaunchParams
 * splits, and HostEnvelope takes the window and the tag from the parsed result.
 */
#include "protocol/launch_params.h"

#include "protocol/catalogue.h"
#include "protocol/host_text.h"

namespace ironwake {

LaunchParams ParseLaunchParams(std::string_view commandLine) {
    LaunchParams params;
    params.m_bOwner = AtoI(ExtractSubString(commandLine, 0, ' ')) == 1;
    // A missing or non-numeric token reads as 0, a window HostEnvelope refuses. Two spaces in a
    // row make an empty token and shift the later ones.
    params.m_hHostWnd = AtoI(ExtractSubString(commandLine, 1, ' '));
    params.m_strHostTag = ExtractSubString(commandLine, 2, ' ');
    params.m_strPlayerName = ExtractSubString(commandLine, 3, ' ');
    return params;
}

std::string HostEnvelope(const LaunchParams& launch, const std::string& body) {
    std::string envelope = ComposeEnvelope(launch.m_strHostTag, body);
    // An atom cannot hold more; the caller decides what the user sees.
    if (envelope.size() > kMaxHostTextBytes || launch.m_hHostWnd <= 0) {
        return {};
    }
    return envelope;
}

std::string LaunchProblem(const LaunchParams& params, int64_t ownHandle) {
    size_t longest = 0;
    // The longer of the two bodies decides. The envelope adds three bytes to tag and body, so a
    // 200-byte tag leaves 52 bytes for the body.
    for (const std::string& body : {BuildIdentification(ownHandle), BuildAnnouncement(" ")}) {
        size_t size = ComposeEnvelope(params.m_strHostTag, body).size();
        longest = size > longest ? size : longest;
    }
    if (longest <= kMaxHostTextBytes) {
        return {};
    }
    // A tag can be as long as a command line; a piece of it is enough.
    constexpr size_t kShown = 40;
    const std::string& tag = params.m_strHostTag;
    // The cut comes before VisibleText, so no <xx> marker or UTF-8 sequence is split.
    std::string shown = tag.size() > kShown ? VisibleText(tag.substr(0, kShown)) + "\xE2\x80\xA6"
                                            : VisibleText(tag);
    return "the host tag \"" + shown + "\" (" + std::to_string(tag.size()) +
           " bytes) is too long: the game's identification would take " + std::to_string(longest) +
           " bytes, at most " + std::to_string(kMaxHostTextBytes) + " fit in a message to the host";
}

std::string JoinCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            line += ' ';
        }
        line += argv[i];
    }
    return line;
}

std::string RegistrationValue(std::string_view programPath) {
    return std::string(programPath) + kGameSuffix;
}

}  // namespace ironwake
