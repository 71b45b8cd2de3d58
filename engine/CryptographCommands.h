// The commands of a cipher-puzzle block: start (which owns its hints), end and
// "cryptograph_back". Hints are attached to their start and never placed in the command list.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/CommandV1.h"

namespace game {

class CryptographEndCommand;

enum class CryptographHintType { Hint = 0, Answer = 1 };

// One hint or answer that can be bought; keeps the id 0.
class CryptographHintCommand : public CommandV1 {
public:
    CryptographHintType Type = CryptographHintType::Hint;
    std::string Text;
    std::string ImagePath;
    std::string Key;  // product key

    std::string ToString() const override;
};

class CryptographStartCommand : public CommandV1 {
public:
    std::optional<std::string> CryptanalysisCharacter;  // the character who solves it
    std::optional<std::vector<std::string>> CryptographImagePath;
    std::optional<std::vector<std::string>> PartnerCryptographImagePath;
    std::optional<std::vector<std::string>> DialLockData;  // the dial lock's symbols
    std::optional<std::vector<std::string>> DialLockCode;
    std::int32_t TimeLimit = 0;
    std::int32_t LifeNum = 0;
    bool SoloPlay = false;  // solved alone in group play
    std::vector<std::unique_ptr<CryptographHintCommand>> Hints;
    CryptographEndCommand* End = nullptr;

    std::string ToString() const override;
};

// Returns to the enclosing cipher puzzle; Start is null when none encloses it.
class CryptographRestartCommand : public CommandV1 {
public:
    CryptographStartCommand* Start = nullptr;

    std::string ToString() const override;
};

class CryptographEndCommand : public CommandV1 {
public:
    bool Clear = false;  // reaching this command empties the scene state

    std::string ToString() const override;
};

}  // namespace game
