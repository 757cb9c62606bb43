// libFuzzer target: one server response, read token by token as the client
// reads it (COLMETADATA, ROW, NBCROW, DONE and length-prefixed tokens), over
// packets of a size the input chooses, so every field may cross a packet.
// Any input must end in a StreamFailure or at the message's end: never a
// crash, a read outside the input, undefined behaviour or a huge allocation.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/tds/type_info.hpp"

namespace {

using namespace vantrel::platform::tds;

void read_response(TokenReader& reader, bool skipping) {
    std::vector<TypeInfo> types;
    while (!reader.at_end()) {
        const std::uint8_t token = reader.u8();
        switch (token) {
            case 0x81: {  // COLMETADATA
                const std::uint16_t count = reader.u16();
                types.clear();
                if (count == 0xFFFF) break;
                for (std::uint16_t i = 0; i < count; ++i) {
                    reader.u32();  // user type
                    reader.u16();  // flags
                    TypeInfo info = read_type_info(reader);
                    if (has_table_name(info)) skip_table_name(reader);
                    reader.b_varchar();
                    types.push_back(info);
                }
                break;
            }
            case 0xD1:  // ROW
                for (const auto& info : types) {
                    if (skipping) {
                        skip_value(reader, info);
                    } else {
                        read_value(reader, info);
                    }
                }
                break;
            case 0xD2: {  // NBCROW
                std::vector<std::uint8_t> bitmap;
                for (std::size_t i = 0; i < (types.size() + 7) / 8; ++i) bitmap.push_back(reader.u8());
                for (std::size_t i = 0; i < types.size(); ++i) {
                    if (bitmap[i / 8] & (1u << (i % 8))) continue;
                    if (skipping) {
                        skip_value(reader, types[i]);
                    } else {
                        read_value(reader, types[i]);
                    }
                }
                break;
            }
            case 0xFD: case 0xFE: case 0xFF:  // DONE, DONEPROC, DONEINPROC
                reader.u16();
                reader.u16();
                reader.u64();
                break;
            default:  // ERROR, INFO, ENVCHANGE, LOGINACK, ORDER...: a two-byte length
                reader.skip(reader.u16());
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t packet = 1 + (data[0] & 0x3F);
    const bool skipping = data[0] & 0x80;
    std::size_t at = 1;
    TokenReader reader(
        [&](Bytes& into) {
            if (at >= size) throw StreamFailure(StreamFailure::Kind::io, "the input ended");
            const std::size_t count = std::min(packet, size - at);
            into.insert(into.end(), data + at, data + at + count);
            at += count;
            return at >= size;
        },
        1 << 20);
    try {
        read_response(reader, skipping);
    } catch (const StreamFailure&) {
    }
    return 0;
}
