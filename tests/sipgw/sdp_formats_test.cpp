// What the gateway takes from an SDP offer: A-law as payload type 8, with or without its
// rtpmap, and the answer that names it.
#include "sipgw/sdp_formats.h"

#include <gtest/gtest.h>
#include <re.h>

#include <string>

namespace sipgw {
namespace {

// Our side as a call has it, the offer decoded into it, and the answer libre encodes.
struct Negotiation {
    explicit Negotiation(const std::string& offer) {
        sa local{};
        sa_set_str(&local, "127.0.0.1", 0);
        if (sdp_session_alloc(&session, &local) != 0 ||
            sdp_media_add(&media, session, "audio", 40000, "RTP/AVP") != 0 ||
            !addOurFormats(media)) {
            return;
        }
        mbuf* offerBuffer = mbuf_alloc(offer.size());
        mbuf_write_str(offerBuffer, offer.c_str());
        // Writing the offer moves the buffer position to its end, so it is rewound here or
        // sdp_decode would start reading after the last byte.
        mbuf_set_pos(offerBuffer, 0);
        // The true marks the text as an offer from the remote side, so the decode fills in the
        // remote formats of the stream we added.
        decoded = sdp_decode(session, offerBuffer, true) == 0;
        mem_deref(offerBuffer);
        mbuf* answerBuffer = nullptr;
        // The false asks libre for an answer rather than a new offer, built from what the decode
        // matched.
        if (decoded && sdp_encode(&answerBuffer, session, false) == 0) {
            // The answer runs from the start of the buffer up to its end mark, not up to a
            // terminating zero.
            answer.assign(reinterpret_cast<const char*>(answerBuffer->buf), answerBuffer->end);
        }
        mem_deref(answerBuffer);
    }
    ~Negotiation() { mem_deref(session); }
    // Copies are deleted because each copy would release the same session again in its destructor.
    Negotiation(const Negotiation&) = delete;
    Negotiation& operator=(const Negotiation&) = delete;

    sdp_session* session = nullptr;
    sdp_media* media = nullptr;
    bool decoded = false;
    std::string answer;
};

// Puts fixed session-level lines ahead of the given media lines, so each row only states the m=
// line and its attributes, each ending in CRLF.
std::string offerOf(const std::string& mediaLines) {
    return "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n" + mediaLines;
}

// Payload type 8 counts with or without its rtpmap and with the encoding name in any case. It does
// not count when the rtpmap names another encoding or rate, when the port is 0, or when the stream
// is not audio.
TEST(SdpFormatsTest, OfferTakesALawOnlyAsPayloadTypeEight) {
    const struct {
        const char* media;
        bool takesAlaw;
    } cases[] = {
        {"m=audio 5004 RTP/AVP 8 101\r\na=rtpmap:8 PCMA/8000\r\n"
         "a=rtpmap:101 telephone-event/8000\r\n",
         true},
        {"m=audio 5004 RTP/AVP 8\r\n", true},  // a static type without its rtpmap
        {"m=audio 5004 RTP/AVP 0 8\r\n", true},
        {"m=audio 5004 RTP/AVP 8\r\na=rtpmap:8 pcma/8000\r\n", true},
        {"m=audio 5004 RTP/AVP 0\r\n", false},
        {"m=audio 5004 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n", false},
        {"m=audio 5004 RTP/AVP 8\r\na=rtpmap:8 PCMU/8000\r\n", false},
        {"m=audio 5004 RTP/AVP 8\r\na=rtpmap:8 PCMA/16000\r\n", false},
        {"m=audio 0 RTP/AVP 8\r\n", false},  // the stream is refused
        {"m=video 5004 RTP/AVP 8\r\n", false},
    };
    for (const auto& row : cases) {
        const Negotiation negotiation(offerOf(row.media));
        // Each offer must decode, so a false result below comes from the format check and not from
        // a parse failure; the row's media text is printed on failure.
        ASSERT_TRUE(negotiation.decoded) << row.media;
        EXPECT_EQ(remoteTakesAlaw(negotiation.media), row.takesAlaw) << row.media;
    }
}

// The offer names type 8 only on its m= line, yet the answer must carry both the type on our port
// and an explicit PCMA/8000 rtpmap.
TEST(SdpFormatsTest, AnswerNamesALawForAnOfferWithoutRtpmap) {
    const Negotiation negotiation(offerOf("m=audio 5004 RTP/AVP 8\r\n"));
    ASSERT_TRUE(negotiation.decoded);
    EXPECT_NE(negotiation.answer.find("m=audio 40000 RTP/AVP 8"), std::string::npos)
        << negotiation.answer;
    EXPECT_NE(negotiation.answer.find("a=rtpmap:8 PCMA/8000"), std::string::npos)
        << negotiation.answer;
}

}  // namespace
}  // namespace sipgw
