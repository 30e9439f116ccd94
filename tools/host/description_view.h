// The host's reading of a machine's description record: the parameter table
// with the value-block layout it implies, the command list, and parameter
// names as scripts write them.
//
// Value-block layout: parameters packed in table order without gaps, word
// parameters 2 bytes (little-endian), switch and byte parameters 1 byte; one
// global block, then one block per track, tracks back to back.
//
// Threads: the host's one thread.
#pragma once

#include "host_abi.h"

#include <functional>
#include <string>
#include <vector>

namespace corvane::hostprog {

enum class Group { global = 1, track = 2 }; // the host's parameter group numbers

struct ParameterInfo {
    int index = 0; // within its group
    int kind = kind_byte;
    std::string name;
    std::string description;
    int minimum = 0;
    int maximum = 0;
    int no_value = 0;
    int flags = 0;
    int default_value = 0;
    int offset = 0; // within the global block or one track's block
    int size() const { return kind == kind_word ? 2 : 1; }
    bool in_range(int v) const { return v >= minimum && v <= maximum; }
};

// A parameter named as a script names it: "Master", "G1-Level", "3.Level".
struct ParameterAddress {
    Group group = Group::global;
    int track = 0;     // 0 for global parameters
    int parameter = 0; // index within the group
};

class DescriptionView {
public:
    // Reads the record. False (with `error`) when it is null or its counts
    // are beyond what a description can hold.
    bool read(const DescriptionRecord *record, std::string *error);

    int type = 0;
    int version = 0;
    int flags = 0;
    int min_tracks = 0;
    int max_tracks = 0;
    std::string name, short_name, author;
    std::vector<ParameterInfo> globals;
    std::vector<ParameterInfo> tracks;
    std::vector<std::string> commands;
    int global_block_bytes = 0;
    int track_block_bytes = 0;

    const ParameterInfo &info(const ParameterAddress &a) const {
        return a.group == Group::global ? globals[a.parameter] : tracks[a.parameter];
    }
    // Resolves a script name (letter case ignored). False when unknown or the
    // track is outside 0..max_tracks-1.
    bool find(const std::string &name, ParameterAddress *out) const;
    // "Master", "G1-Level", "3.Level".
    std::string display_name(const ParameterAddress &a) const;
};

// The machine's text for a value (describe_value with the index in the
// combined table: globals first, then the track parameters); empty when it
// gives none.
using DescribeValue = std::function<std::string(int index, int value)>;

// Prints the description as `corvane-host info` shows it: the table, and
// under each parameter what its values mean (the limits and the default;
// every value of a small range).
std::string format_description(const DescriptionView &d, const DescribeValue &describe = nullptr);

// "0 = -inf dB, 10000 = 0.00 dB (default), 15000 = 6.02 dB"; empty when the
// machine describes none of them.
std::string value_meanings(const ParameterInfo &p, int index, const DescribeValue &describe);

} // namespace corvane::hostprog
