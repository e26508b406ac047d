#pragma once

#include "base/Result.h"
#include "base/Uuid.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qc {

// A stretch of the recording that is removed, and how the join of the kept material is shown.
struct CutEdit {
    // How the join is shown. Used like an enumeration; stored as its raw text.
    class Transition {
    public:
        enum Value { glide, hard, continuous, slide, appSwitch };

        constexpr Transition() = default;
        constexpr Transition(Value value) : value_(value) {}
        constexpr operator Value() const { return value_; }

        static constexpr std::array<Transition, 5> all() { return {glide, hard, continuous, slide, appSwitch}; }
        static std::optional<Transition> fromRaw(std::string_view raw);
        std::string_view rawValue() const;
        // Both sides of the cut are visible during the transition.
        bool showsBothShots() const;
        // The length, in seconds, offered for a newly chosen transition.
        double defaultLength() const;

    private:
        Value value_ = glide;
    };

    // Which way a moving transition goes. Used like an enumeration; stored as its raw text.
    class Direction {
    public:
        enum Value { automatic, left, right, up, down, upLeft, upRight, downLeft, downRight };

        constexpr Direction() = default;
        constexpr Direction(Value value) : value_(value) {}
        constexpr operator Value() const { return value_; }

        static constexpr std::array<Direction, 9> all()
        {
            return {automatic, left, right, up, down, upLeft, upRight, downLeft, downRight};
        }
        static std::optional<Direction> fromRaw(std::string_view raw);
        std::string_view rawValue() const;

    private:
        Value value_ = automatic;
    };

    Uuid id;
    // First removed second of the recording.
    double start = 0;
    // Second of the recording where kept material resumes.
    double end = 0;
    Transition transition;
    double transitionLength = 0.45;
    Direction direction;
    // For an app switch: the pointer leads the movement.
    bool cursorLeads = false;

    bool operator==(const CutEdit&) const = default;

    nlohmann::json toJson() const;
    // Fails when the value is not an object, when "id", "start" or "end" is missing or unreadable,
    // or when "transitionLength" or "cursorLeads" holds a value of the wrong type. An unknown
    // or unreadable transition reads as glide, an unknown direction as automatic.
    static Result<CutEdit, std::string> fromJson(const nlohmann::json& value);
};

} // namespace qc

template <>
struct std::hash<qc::CutEdit::Transition> {
    std::size_t operator()(qc::CutEdit::Transition value) const noexcept
    {
        return std::hash<std::string_view>{}(value.rawValue());
    }
};

template <>
struct std::hash<qc::CutEdit::Direction> {
    std::size_t operator()(qc::CutEdit::Direction value) const noexcept
    {
        return std::hash<std::string_view>{}(value.rawValue());
    }
};
