/*
 * Gives each cipher-puzzle command a fixed text without id or field values, so two commands of one
 * type print the same.
 */
#include "engine/CryptographCommands.h"

namespace game {

std::string CryptographHintCommand::ToString() const { return "CryptographHintCommand"; }

std::string CryptographStartCommand::ToString() const { return "CryptographStartCommand"; }

std::string CryptographRestartCommand::ToString() const { return "CryptographRestartCommand"; }

std::string CryptographEndCommand::ToString() const { return "CryptographEndCommand"; }

}  // namespace game
