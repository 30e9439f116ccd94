/*
 * Builds a demo folder from a song script compiled into the program, and writes single generated
 * WAV files. run_demo parses the embedded script first, because its rate, tempo and tick count fix
 * the length of the sources; it then writes the sources and the script under the target folder and
 * hands a render of that script to run_session. generate_source takes length and format from the
 * options instead. Both go through write_source and return 2 after a message on standard error
 * when one of their own steps fails.
 */
#include "demo/demo.h"

#include "host_environment.h"
#include "session.h"
#include "signals.h"
#include "song_script.h"
#include "wav_io.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace corvane::hostprog {
namespace {

const char demo_song[] =
#include "demo_song.inc"
    ;

// The demo's sources: file under OUTDIR (as the script names it), the
// generator, and the sample format written (all three the reader takes).
struct DemoSource {
    const char *file;
    const char *generator;
    WavFormat format;
    int channels;
};

const DemoSource demo_sources[] = {
    {"sources/drums.wav", "gen:pulse:55:-9", WavFormat::pcm16, 1},
    {"sources/bass.wav", "gen:bass:-10", WavFormat::pcm24, 1},
    {"sources/pad.wav", "gen:pad:-8", WavFormat::float32, 2},
    {"sources/noise.wav", "gen:noise:-30", WavFormat::pcm16, 2},
};

// Streams the named generator into a WAV in blocks of at most 4096 frames: 10000 frames go out as
// 4096, 4096 and 1808. `done` is also the position passed to fill, so it has to advance by the
// frames just written.
bool write_source(const std::string &source_name, const std::string &path, const SongTiming &timing, size_t frames,
                  WavFormat format, int channels, std::string *error) {
    std::unique_ptr<InputSource> source = make_source(source_name, "", timing, error);
    if (!source) return false;
    WavWriter wav;
    if (!wav.open(path, timing.rate, channels, format, frames, error)) return false;
    std::vector<float> block(2 * 4096);
    for (size_t done = 0; done < frames;) {
        int n = static_cast<int>(std::min<size_t>(4096, frames - done));
        source->fill(done, n, channels == 2, block.data());
        for (int i = 0; i < n * channels; ++i) block[i] /= 32768.0f; // machine scale to +-1.0
        // A failed write leaves the loop without setting `error`; the result and the message are
        // then up to close.
        if (!wav.write(block.data(), static_cast<size_t>(n))) break;
        done += static_cast<size_t>(n);
    }
    return wav.close(error);
}

} // namespace

const char *demo_song_text() { return demo_song; }

int run_demo(const Options &options, const std::string &default_machine, const std::string &host_dir) {
    namespace fs = std::filesystem;
    std::string error;
    Script script;
    if (!parse_script(demo_song, &script, &error, "demo-song.txt")) {
        std::fprintf(stderr, "corvane-host: demo song: %s\n", error.c_str());
        return 2;
    }
    SongTiming timing{script.settings.rate, script.settings.bpm, script.settings.tpb};
    // The cast drops the fraction of a tick before multiplying: at 44100 Hz, 120 bpm and 4 ticks
    // per beat, 5512.5 samples become 5512.
    const size_t frames =
        static_cast<size_t>(script.settings.ticks) * static_cast<size_t>(timing.rate * 60 / (timing.bpm * timing.tpb));
    std::error_code ec;
    fs::path out = options.target;
    // Folders that already exist set no error, so a second run into the same OUTDIR gets past this
    // step.
    fs::create_directories(out / "sources", ec);
    if (ec) {
        std::fprintf(stderr, "corvane-host: cannot create %s: %s\n", (out / "sources").string().c_str(),
                     ec.message().c_str());
        return 2;
    }
    // What the song is: the script's opening comment, then the legend of
    // its sections (the "# Section" lines).
    std::istringstream lines(demo_song);
    std::string line;
    std::vector<std::string> legend;
    bool opening = true;
    // The "# Section" test comes first, so such a line joins the legend wherever it stands. The
    // opening comment ends at the first line that does not start with '#', a blank one included.
    while (std::getline(lines, line)) {
        if (line.rfind("# Section", 0) == 0)
            legend.push_back(line.substr(2));
        else if (opening && line.rfind("#", 0) == 0 && line.find("\"# Section\"") == std::string::npos)
            std::printf("%s\n", line.size() > 2 ? line.c_str() + 2 : "");
        else if (line.rfind("#", 0) != 0)
            opening = false;
    }
    std::printf("sections of the demo:\n");
    for (const std::string &l : legend) std::printf("  %s\n", l.c_str());

    for (const DemoSource &s : demo_sources) {
        std::string path = (out / s.file).string();
        if (!write_source(s.generator, path, timing, frames, s.format, s.channels, &error)) {
            std::fprintf(stderr, "corvane-host: %s\n", error.c_str());
            return 2;
        }
        if (options.verbose) std::printf("wrote %s (%s)\n", path.c_str(), s.generator);
    }
    std::string script_path = (out / "demo-song.txt").string();
    {
        // The inner block closes the stream, and so flushes the file, before run_session is given
        // its path. Binary mode keeps the line ends of the embedded text.
        std::ofstream f(script_path, std::ios::binary | std::ios::trunc);
        f << demo_song;
        if (!f) {
            std::fprintf(stderr, "corvane-host: cannot write %s\n", script_path.c_str());
            return 2;
        }
    }
    std::printf("sources and the song script written to %s\n", out.string().c_str());

    // The copy carries over the user's other options; command and script are overwritten, machine
    // and out filled in only when empty.
    Options render = options;
    render.command = "render";
    render.machine = options.machine.empty() ? default_machine : options.machine;
    render.script = script_path;
    if (render.out.empty()) render.out = (out / "mix.wav").string();
#if !defined(_WIN32)
    // The aux send is heard through the aux-bus stand-in: an install folder
    // beside the mix holds it, and the editor of "Connect aux 1 left..." and
    // "...right" (the song's commands 2 and 3) picks channels 1 and 2.
    // Natively only: under Windows an install folder writes "BuzzPath" into
    // the user's real registry.
    if (render.install_folder.empty()) render.install_folder = (out / "host").string();
    if (get_environment("CORVANE_AUXBUS_PICK").empty()) set_environment("CORVANE_AUXBUS_PICK", "1,2");
#endif
    return run_session(render, true, host_dir);
}

int generate_source(const Options &options) {
    SongTiming timing;
    // Values of 0 or less, such as the -1 of an option not given, leave SongTiming's own default.
    if (options.song.rate > 0) timing.rate = options.song.rate;
    if (options.song.bpm > 0) timing.bpm = options.song.bpm;
    if (options.song.tpb > 0) timing.tpb = options.song.tpb;
    std::string error;
    // The probe checks the name and tells the channel count; write_source makes its own source
    // from the same name.
    std::unique_ptr<InputSource> probe = make_source(options.target, "", timing, &error);
    if (!probe) {
        std::fprintf(stderr, "corvane-host: %s\n", error.c_str());
        return 2;
    }
    int channels = probe->natural_stereo() ? 2 : 1;
    size_t frames = static_cast<size_t>(options.seconds * timing.rate);
    if (options.out == "-") {
        std::fprintf(stderr, "corvane-host: the file cannot go to standard output (a WAV header is finished after "
                             "the samples); give a file name\n");
        return 2;
    }
    if (!write_source(options.target, options.out, timing, frames, options.format, channels, &error)) {
        std::fprintf(stderr, "corvane-host: %s\n", error.c_str());
        return 2;
    }
    std::printf("wrote %s: %zu frames, %d channel%s, %d Hz\n", options.out.c_str(), frames, channels,
                channels == 1 ? "" : "s", timing.rate);
    return 0;
}

} // namespace corvane::hostprog
