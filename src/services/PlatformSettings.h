// The application ids, key and secret of the share kit and the profile
// picture service's host. They belong to the accounts of whoever ships the
// game, so nothing is built in: all are empty until set, or read from the
// optional file "platform_settings.xml" (searched like any asset, so a build
// can ship it or a player put it in the writable folder):
//
//   <platformSettings shareAppKey="0123456789abcdef01234567"
//                     messagingAppId="wx0123456789abcdef"
//                     messagingAppSecret="0123456789abcdef0123456789abcdef"
//                     socialAppId="1234567890123456"
//                     pictureHost="https://pictures.example.org"/>
//
// A value of the wrong form is logged (by name, never by value) and left
// empty. What needs an empty setting is skipped with a log line.
#pragma once

#include <string>

struct PlatformSettings {
    std::string shareAppKey;         // 24 hexadecimal characters
    std::string messagingAppId;      // 18 characters
    std::string messagingAppSecret;  // 32 hexadecimal characters
    std::string socialAppId;         // 16 decimal digits
    std::string pictureHost;         // http:// or https:// address

    static const char* fileName() { return "platform_settings.xml"; }
    // The settings file when it exists, else all empty.
    static PlatformSettings load();
    // Parses the file's text; `source` names it in log lines.
    static PlatformSettings parse(const std::string& xml, const std::string& source);
};
