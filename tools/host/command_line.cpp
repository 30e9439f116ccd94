#include "command_line.h"

namespace corvane::hostprog {
namespace {

bool positive(const std::string &text, int *out) { return parse_int(text, out) && *out > 0; }

} // namespace

std::string usage_text() {
    return "usage:\n"
           "  corvane-host info MACHINE\n"
           "  corvane-host run MACHINE [options]\n"
           "  corvane-host render MACHINE --out MIX.wav [options]\n"
           "  corvane-host demo OUTDIR [--machine MACHINE] [options]\n"
           "  corvane-host generate SOURCE OUT.wav [--seconds S] [--format pcm16|pcm24|float32] [--rate HZ]\n"
           "options:\n"
           "  --tracks N  --rate HZ  --bpm N  --tpb N  --ticks N  --block FRAMES (1-256)\n"
           "  --script FILE             song script (parameters per tick, inputs, transport, ...)\n"
           "  --load FILE  --save FILE  song data read by init / written by save\n"
           "  --input INPUT             [TRACK=][NAME:]FILE.wav|gen:KIND[:ARG..][:mono|:stereo][:amp=X][:track=T][:at=T]\n"
           "  --inputs-answer NAME=TRACK  the track chosen when the machine asks for NAME's track\n"
           "  --param TICK:NAME=VALUE   a parameter value (Master, G1-Level, 3.Level, ...)\n"
           "  --command INDEX[@TICK]    run a machine command\n"
           "  --midi TICK:CHANNEL:CC:VALUE  a MIDI control change into the machine\n"
           "  --ui-answer 'KIND ANSWER' --ui-script FILE --ui-log FILE  scripted dialog answers (native)\n"
           "  --install-folder DIR      lay out DIR/Gear/Effects with the machine and point BuzzPath at DIR\n"
           "  --name NAME               the console's machine name (default corvane)\n"
           "  --stopped                 the transport starts stopped\n"
           "  --short-table             the callback table ends at slot 47\n"
           "  --mode N                  work mode passed to work_stereo (default 3)\n"
           "  --sections TICKS          summary section length (default 16, longer for long songs)\n"
           "  --out FILE  --format pcm16|pcm24|float32  --progress|--no-progress  --quiet\n";
}

bool parse_command_line(int argc, const char *const *argv, Options *out, std::string *error) {
    Options o;
    std::vector<std::string> positional;
    int input_number = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string *v) {
            if (i + 1 >= argc) {
                *error = a + " needs a value";
                return false;
            }
            *v = argv[++i];
            return true;
        };
        auto number = [&](int *n) {
            std::string v;
            if (!value(&v)) return false;
            if (positive(v, n)) return true;
            *error = a + " needs a whole number above 0, not \"" + v + "\"";
            return false;
        };
        std::string v;
        if (a.size() < 2 || a[0] != '-' || a[1] != '-') {
            positional.push_back(a);
        } else if (a == "--tracks") {
            if (!number(&o.song.tracks)) return false;
        } else if (a == "--rate") {
            if (!number(&o.song.rate)) return false;
        } else if (a == "--bpm") {
            if (!number(&o.song.bpm)) return false;
        } else if (a == "--tpb") {
            if (!number(&o.song.tpb)) return false;
        } else if (a == "--ticks") {
            if (!number(&o.song.ticks)) return false;
        } else if (a == "--block") {
            if (!number(&o.song.block)) return false;
        } else if (a == "--sections") {
            if (!number(&o.section_ticks)) return false;
        } else if (a == "--mode") {
            if (!value(&v)) return false;
            if (!parse_int(v, &o.work_mode) || o.work_mode < 0 || o.work_mode > 3) {
                *error = "--mode is 0 to 3";
                return false;
            }
        } else if (a == "--script") {
            if (!value(&o.script)) return false;
        } else if (a == "--load") {
            if (!value(&o.load)) return false;
        } else if (a == "--save") {
            if (!value(&o.save)) return false;
        } else if (a == "--out") {
            if (!value(&o.out)) return false;
        } else if (a == "--machine") {
            if (!value(&o.machine)) return false;
        } else if (a == "--name") {
            if (!value(&o.console_name)) return false;
        } else if (a == "--install-folder") {
            if (!value(&o.install_folder)) return false;
        } else if (a == "--ui-script") {
            if (!value(&o.ui_script)) return false;
        } else if (a == "--ui-log") {
            if (!value(&o.ui_log)) return false;
        } else if (a == "--input") {
            if (!value(&v)) return false;
            InputDeclaration declared;
            if (!parse_input_option(v, input_number++, &declared, error)) return false;
            o.inputs.push_back(declared);
        } else if (a == "--inputs-answer") {
            if (!value(&v)) return false;
            size_t eq = v.rfind('=');
            int track = 0;
            if (eq == std::string::npos || eq == 0 || !parse_int(v.substr(eq + 1), &track) || track < 0) {
                *error = "--inputs-answer is NAME=TRACK";
                return false;
            }
            o.inputs_answers.emplace_back(v.substr(0, eq), track);
        } else if (a == "--param") {
            if (!value(&v)) return false;
            size_t colon = v.find(':');
            int tick = 0;
            ScriptEvent e;
            if (colon == std::string::npos || !parse_int(v.substr(0, colon), &tick) || tick < 0 ||
                !parse_item(v.substr(colon + 1), tick, 0, &e, error) || e.kind != EventKind::parameter) {
                if (error->empty() || e.kind != EventKind::parameter) *error = "--param is TICK:NAME=VALUE";
                return false;
            }
            o.events.push_back(e);
        } else if (a == "--command") {
            if (!value(&v)) return false;
            size_t at = v.find('@');
            ScriptEvent e;
            e.kind = EventKind::command;
            if (!parse_int(v.substr(0, at), &e.value) || e.value < 0 ||
                (at != std::string::npos && (!parse_int(v.substr(at + 1), &e.tick) || e.tick < 0))) {
                *error = "--command is INDEX or INDEX@TICK";
                return false;
            }
            o.events.push_back(e);
        } else if (a == "--midi") {
            if (!value(&v)) return false;
            size_t colon = v.find(':');
            int tick = 0;
            ScriptEvent e;
            if (colon == std::string::npos || !parse_int(v.substr(0, colon), &tick) || tick < 0 ||
                !parse_item("midi=" + v.substr(colon + 1), tick, 0, &e, error)) {
                *error = "--midi is TICK:CHANNEL:CC:VALUE (channel 0-15, cc and value 0-127)";
                return false;
            }
            o.events.push_back(e);
        } else if (a == "--ui-answer") {
            if (!value(&v)) return false;
            size_t space = v.find(' ');
            if (space == std::string::npos || space == 0) {
                *error = "--ui-answer is 'KIND ANSWER' (for example 'message ok')";
                return false;
            }
            o.ui_answers.emplace_back(v.substr(0, space), v.substr(space + 1));
        } else if (a == "--format") {
            if (!value(&v)) return false;
            if (v == "pcm16") o.format = WavFormat::pcm16;
            else if (v == "pcm24") o.format = WavFormat::pcm24;
            else if (v == "float32") o.format = WavFormat::float32;
            else {
                *error = "--format is pcm16, pcm24 or float32";
                return false;
            }
        } else if (a == "--seconds") {
            if (!value(&v)) return false;
            if (!parse_double(v, &o.seconds) || !(o.seconds > 0) || o.seconds > 36000) {
                *error = "--seconds needs a duration above 0";
                return false;
            }
        } else if (a == "--short-table") {
            o.short_table = true;
        } else if (a == "--stopped") {
            o.stopped = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--progress") {
            o.progress = 1;
        } else if (a == "--no-progress") {
            o.progress = 0;
        } else if (a == "--help") {
            o.command = "help";
        } else {
            *error = "unknown option " + a;
            return false;
        }
    }
    if (o.command == "help") {
        *out = o;
        return true;
    }
    if (positional.empty()) {
        *error = "no command given";
        return false;
    }
    o.command = positional[0];
    size_t wanted = 2;
    if (o.command == "info" || o.command == "run" || o.command == "render") {
        if (positional.size() < 2) {
            *error = o.command + " needs the path of a machine library";
            return false;
        }
        o.machine = positional[1];
        if (o.command == "render" && o.out.empty()) {
            *error = "render needs --out FILE.wav";
            return false;
        }
    } else if (o.command == "demo") {
        if (positional.size() < 2) {
            *error = "demo needs an output folder";
            return false;
        }
        o.target = positional[1];
    } else if (o.command == "generate") {
        if (positional.size() < 3) {
            *error = "generate needs a source (gen:...) and an output file";
            return false;
        }
        o.target = positional[1];
        o.out = positional[2];
        wanted = 3;
    } else if (o.command != "help") {
        *error = "unknown command \"" + o.command + "\"";
        return false;
    }
    if (positional.size() > wanted) {
        *error = "unexpected argument \"" + positional[wanted] + "\"";
        return false;
    }
    *out = o;
    return true;
}

} // namespace corvane::hostprog
