// The battle's effect armatures the code asks for by name (the tables name
// the others: monsters, roles, pets, skins, gift bags). Each is the export
// file and the armature in it; the content checker looks each one up.
#pragma once

#include <array>

class GameArmatures {
public:
    struct Named {
        const char* file;
        const char* name;
    };
    static constexpr Named kBombSkill = {"game/animation/bomb/1_baozha_Animation.ExportJson", "1_baozha_Animation"};
    static constexpr Named kFreezeSkill = {"game/animation/frozen/2_bingdon_Animation.ExportJson", "2_bingdon_Animation"};
    static constexpr Named kShield = {"game/animation/shield/3_huzhao_Animation.ExportJson", "3_huzhao_Animation"};
    static constexpr Named kTorpedo = {"game/bullets/zdy_Animation.ExportJson", "zdy_Animation"};

    static constexpr std::array<Named, 4> all() { return {kBombSkill, kFreezeSkill, kShield, kTorpedo}; }
};
