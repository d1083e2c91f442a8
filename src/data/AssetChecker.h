// Checks the files the art names, through the engine's own readers: every
// layout in the asset tree (each picture, sheet frame, font, included
// layout, armature and particle system its widgets name), every sprite
// sheet (its texture, its frames), every bitmap font (its pages), every
// armature export (its sheets, and the picture or frame of each display),
// every particle system (its texture), every animation pack (its sheets,
// and each animation's frames and delay, read by AnimatePacker3), and the
// files the game's code and tables name (sounds, armatures, animation
// packs, pictures), each with the file and the record that names it.
//
// The tree is the asset root and every absolute search path (the scripts
// that generate the art, under "src/", are not part of it); names are
// resolved through the file utilities' search paths as the game resolves
// them. The checks build layouts and read exports, so the sprite-frame,
// texture and armature caches may fill: run it in a process or a test of its
// own, as ContentChecker does.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/ContentChecker.h"
#include "engine/armature/ArmatureData.h"

class AssetChecker {
public:
    explicit AssetChecker(std::vector<ContentProblem>& problems) : m_problems(problems) {}

    // Every layout, sheet, font, export and particle system in the tree.
    void checkTree();

    // A file the code or a table names. `what` says what it is ("sound",
    // "armature", "picture"); reported against `file` and `record`, the
    // naming table row or code's name for it.
    void expectFile(const std::string& asset, const std::string& file, const std::string& record, const std::string& what);
    // An armature export that must hold the armature `armature` (when not
    // empty); its sheets and displays are checked with the tree.
    void expectArmature(const std::string& exportFile, const std::string& armature, const std::string& file,
                        const std::string& record);
    // An animation pack ("game/animpacker/laser_light", without its ".xml")
    // that must hold `animation`, or with an empty name the animation named
    // like the pack's file, as AnimatePacker3::getAnimate looks it up.
    void expectPack(const std::string& pack, const std::string& animation, const std::string& file,
                    const std::string& record);
    // A frame some sprite sheet of the tree must hold.
    void expectFrame(const std::string& frame, const std::string& file, const std::string& record);

    // The files of the tree, relative to its roots (for tests and the log).
    const std::set<std::string>& treeFiles();
    // Every frame of the tree's sprite sheets, with the sheets that hold it.
    const std::map<std::string, std::vector<std::string>>& sheetFrames();

private:
    struct Sheet {
        bool ok = false;
        std::string error;
        std::string texture;
        std::set<std::string> frames;
        std::vector<std::string> malformed;
    };
    struct Export {
        bool ok = false;
        std::string error;
        std::vector<std::string> sheets;
        std::vector<std::shared_ptr<const engine::ArmatureData>> armatures;
        bool has(const std::string& name) const;
    };

    void report(const std::string& file, const std::string& record, const std::string& message);
    const Sheet& sheet(const std::string& plist);
    const Export& armatureExport(const std::string& file);
    void indexSheets();
    void checkSheet(const std::string& plist);
    void checkParticle(const std::string& plist, const std::string& file, const std::string& record);
    void checkFont(const std::string& fnt);
    void checkExport(const std::string& file);
    void checkLayout(const std::string& layout);
    static bool isPack(const std::string& file);
    void checkPack(const std::string& pack);

    std::vector<ContentProblem>& m_problems;
    std::set<std::string> m_reported;  // "file\nrecord\nmessage": an included layout is reported once
    bool m_walked = false;
    std::set<std::string> m_tree;
    std::map<std::string, Sheet> m_sheets;
    std::map<std::string, Export> m_exports;
    std::set<std::string> m_fonts;  // checked already
    std::map<std::string, std::vector<std::string>> m_frameSheets;  // frame -> the sheets holding it
    bool m_indexed = false;
};
