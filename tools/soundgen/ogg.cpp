/*
 * Encodes interleaved float samples as an Ogg Vorbis file using libvorbisenc's VBR mode. WriteOgg
 * checks the layout, opens the file and sets up the encoder with the caller's stream serial. It
 * then writes the three header packets and feeds the audio in chunks, draining packets into pages
 * until the end-of-stream page is written. Every failure returns false with a message in error.
 */
#include "ogg.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace wirekeep::soundgen {

namespace {

// Deleter for the unique_ptr, so the file is closed on every return from WriteOgg, including the
// early ones.
struct FileCloser {
    void operator()(std::FILE *f) const
    {
        if (f != nullptr)
            std::fclose(f);
    }
};

bool WritePage(std::FILE *f, const ogg_page &page)
{
    // A page is a header block followed by a body; a short write of either reports failure.
    return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), f) ==
               static_cast<std::size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), f) ==
               static_cast<std::size_t>(page.body_len);
}

} // namespace

bool WriteOgg(const std::string &path, const std::vector<float> &samples, int channels, int rate,
              const OggOptions &options, std::string &error)
{
    // The sample count must be whole frames, so 5 floats with 2 channels is refused; a channel
    // count below 1 is refused too, which keeps the divisions by channels below from dividing by
    // zero.
    if (channels < 1 || samples.size() % static_cast<std::size_t>(channels) != 0) {
        error = "bad audio layout for " + path;
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot open " + path;
        return false;
    }

    vorbis_info vi;
    vorbis_info_init(&vi);
    // A nonzero result means the library rejected this channel, rate and quality combination; only
    // vi exists at this point, so only vi is cleared.
    if (vorbis_encode_init_vbr(&vi, channels, rate, options.quality) != 0) {
        vorbis_info_clear(&vi);
        error = "libvorbisenc refused the stream settings";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const auto &[key, value] : options.comments)
        vorbis_comment_add_tag(&vc, key.c_str(), value.c_str());

    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(options.serial));

    bool ok = true;
    ogg_page page;
    ogg_packet header, headerComment, headerCode;
    // The identification, comment and codebook headers are flushed before any audio so that they
    // sit on pages of their own, as Ogg Vorbis requires.
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    while (ok && ogg_stream_flush(&os, &page) != 0)
        ok = WritePage(file.get(), page);

    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    constexpr std::size_t kChunk = 1024;
    bool eos = false;
    std::size_t done = 0;
    // Each pass de-interleaves up to kChunk frames into the encoder's per-channel buffers. With
    // 2500 frames the passes take 1024, 1024 and 452, and a fourth pass with n equal to 0 signals
    // the end of the stream.
    while (ok && !eos) {
        const std::size_t n = std::min(kChunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0); // end of stream
        } else {
            float **buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * static_cast<std::size_t>(channels) +
                                           static_cast<std::size_t>(c)];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        // Drains every block and every released packet, writing pages as they fill; the page
        // flagged end-of-stream ends the outer loop.
        while (ok && vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ok && ogg_stream_pageout(&os, &page) != 0) {
                    ok = WritePage(file.get(), page);
                    if (ogg_page_eos(&page) != 0)
                        eos = true;
                }
            }
        }
        // Everything has been drained after the end-of-stream call, so the loop stops even if no
        // page carried the eos flag.
        if (n == 0)
            eos = true;
    }
    while (ok && ogg_stream_flush(&os, &page) != 0)
        ok = WritePage(file.get(), page);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);

    // The encoder state is already cleared here, and the file closes when its unique_ptr leaves
    // scope.
    if (!ok || std::fflush(file.get()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace wirekeep::soundgen
