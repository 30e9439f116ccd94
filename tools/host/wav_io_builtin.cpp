// wav_io.h through the built-in reader and writer (Windows build).
#include "wav_io.h"
#include "wav_minimal.h"

namespace corvane::hostprog {

// The path is named in the error text whether opening or parsing fails.
bool read_wav(const std::string &path, AudioData *out, std::string *error) {
    return minimal_wav::read(path, out, error);
}

// Holds the writer by value, so deleting the Impl runs the writer's destructor, which closes a
// file still open but does not fill in the header sizes.
struct WavWriter::Impl {
    minimal_wav::Writer writer;
};

WavWriter::WavWriter() : impl_(new Impl) {}
WavWriter::~WavWriter() { delete impl_; }

bool WavWriter::open(const std::string &path, int rate, int channels, WavFormat format, std::string *error) {
    return impl_->writer.open(path, rate, channels, format, error);
}
bool WavWriter::write(const float *samples, size_t frames) { return impl_->writer.write(samples, frames); }
bool WavWriter::close(std::string *error) { return impl_->writer.close(error); }

std::string wav_backend() { return "built-in WAV reader/writer"; }

} // namespace corvane::hostprog
