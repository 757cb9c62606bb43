/*
 * Decodes a whole brotli stream into one string, feeding all input at once and draining the
 * decoder through a fixed buffer until it reports success or an error.
 */
#include "platform/brotli.hpp"

#include <brotli/decode.h>

#include <memory>

namespace vantrel::platform {

namespace {
struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
}  // namespace

Result<std::string> brotli_decompress(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return Error("cannot create brotli decoder");
    std::string out;
    std::size_t available_in = size;
    const std::uint8_t* next_in = data;
    // Each pass hands the decoder 64 KiB of room; NEEDS_MORE_OUTPUT repeats the pass to drain
    // more.
    std::uint8_t buffer[65536];
    for (;;) {
        std::size_t available_out = sizeof buffer;
        std::uint8_t* next_out = buffer;
        const auto result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out,
                                                          &next_out, nullptr);
        // Output can come with any result, so it is kept before the result is checked.
        out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - available_out);
        if (result == BROTLI_DECODER_RESULT_SUCCESS) return out;
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
        // All input has been consumed but the stream has not ended.
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return Error("truncated brotli stream");
        return Error(std::string("corrupt brotli stream: ") +
                     BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
    }
}

}  // namespace vantrel::platform
