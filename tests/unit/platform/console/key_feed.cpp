// The keyboard's read-feeding loop, kept apart from the keyboard's I/O.
#include "platform/console/key_feed.h"

#include "platform/console/key_decode.h"

namespace {

// Plays a list of reads through the key decoder and gathers the codes it yields, or names the rule
// the decoder broke. Each turn of the loop in feed_keys either takes bytes into the held buffer
// through take_read or has the decoder consume bytes from its front. The held bytes and their
// read_start marks are parallel and must grow and shrink together. Waiting is simulated: the pause
// is compared with the wait the decoder asks for, and no clock is involved.
struct Feed {
    std::vector<std::string> reads;
    std::size_t room;
    std::size_t next;       // the read taken in next
    bool filled;            // the buffer filled before the read `next` was all taken
    std::string held;
    std::vector<bool> read_start; // a held byte began a read
};

void take_read(Feed *feed) {
    std::string &read = feed->reads[feed->next];
    // A read longer than the free room is split: with room 4 and nothing held, "abcdef" gives
    // "abcd" now and leaves "ef" with next unmoved. As filled is then set, the "e" isn't marked as
    // the start of a read.
    std::string part = read.substr(0, feed->room - feed->held.size());
    read.erase(0, part.size());
    for (std::size_t i = 0; i < part.size(); ++i) {
        feed->read_start.push_back(i == 0 && !feed->filled);
    }
    feed->filled = !read.empty(); // the rest of this read comes with the next
    feed->held += part;
    if (read.empty()) {
        ++feed->next;
    }
}

std::size_t bytes_in(const std::vector<std::string> &reads) {
    std::size_t total = 0;
    for (const std::string &read : reads) {
        total += read.size();
    }
    return total;
}

} // namespace

namespace {

// Whether the pause between reads outlasts the wait the decoder asked for.
bool pause_outlasts(FeedPause pause, KeyWait wait) {
    switch (wait) {
    case key_wait_moment:
        return pause != pause_none;
    case key_wait_string:
        return pause == pause_past_string;
    case key_wait_always:
        break;
    }
    return false;
}

} // namespace

FedKeys feed_keys(std::vector<std::string> reads, std::size_t room, FeedPause pause) {
    FedKeys out{{}, 0, nullptr};
    // Each step takes in a read or gives up at least one byte.
    std::size_t steps_left = 2 * (bytes_in(reads) + reads.size()) + 16;
    Feed feed{std::move(reads), room, 0, false, {}, {}};
    KeyDecoder decoder{key_open_none, 0, false, 0};
    for (; steps_left > 0; --steps_left) {
        bool more = feed.next < feed.reads.size();
        if (feed.held.empty()) {
            if (!more) {
                return out;
            }
            // An open sequence's silence before the next read may end it.
            if (decoder.open != key_open_none && pause_outlasts(pause, key_wait_of_open(&decoder))) {
                key_decode_give_up(&decoder);
            }
            take_read(&feed);
            continue;
        }
        // Counts the front bytes that came in one read: "ab" then "c" held gives 2.
        std::size_t same = 1;
        while (same < feed.held.size() && !feed.read_start[same]) {
            ++same;
        }
        const auto *bytes = reinterpret_cast<const unsigned char *>(feed.held.data());
        KeyDecoded key = key_decode(&decoder, {bytes, feed.held.size(), same},
                                    more ? key_more_may_follow : key_no_more_follow);
        // The pause ran out the wait, so the same bytes are decoded again as if nothing followed.
        if (key.status == key_need_more && more && pause_outlasts(pause, key.wait)) {
            key = key_decode(&decoder, {bytes, feed.held.size(), same}, key_no_more_follow);
        }
        if (key.status == key_need_more) {
            if (!more) {
                out.fault = "asked for more with nothing to follow";
                return out;
            }
            // With no room left, take_read would add nothing and the loop would make no progress.
            if (feed.held.size() >= feed.room) {
                out.fault = "asked for more with the buffer full";
                return out;
            }
            take_read(&feed);
            continue;
        }
        // Keeps the copying and erasing below within the held bytes.
        if (key.length == 0 || key.length > feed.held.size()) {
            out.fault = "took no byte, or more than it was given";
            return out;
        }
        // Any other status drops its bytes without adding a code.
        if (key.status == key_decoded) {
            out.codes.push_back(key.code);
            if (key.scan_code >= 0) {
                out.codes.push_back(key.scan_code);
            }
        } else if (key.status == key_text) {
            ++out.characters;
            for (std::size_t i = 0; i < key.length; ++i) {
                out.codes.push_back(static_cast<unsigned char>(feed.held[i]));
            }
        }
        bool began_read = feed.read_start[0];
        feed.held.erase(0, key.length);
        feed.read_start.erase(feed.read_start.begin(),
                              feed.read_start.begin() + static_cast<long>(key.length));
        if (!feed.held.empty() && began_read) {
            feed.read_start[0] = true;
        }
        // The input ends inside an open sequence, so it is closed before the next turn returns.
        if (feed.held.empty() && decoder.open != key_open_none && feed.next == feed.reads.size()) {
            key_decode_give_up(&decoder);
        }
    }
    out.fault = "did not finish";
    return out;
}
