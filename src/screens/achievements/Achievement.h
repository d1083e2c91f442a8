// One rung of an achievement ladder: its reward, its target and the text
// that describes it. The ladder kind is also the number of its file and of
// its icon.
#pragma once

#include <string>
#include <vector>

class Achievement {
public:
    enum TYPE {
        Monsters = 0,  // monsters killed
        Hearts = 1,    // levels won with three stars
        Level = 2,     // the player's level
    };

    virtual ~Achievement() = default;

    virtual int getID() const { return m_id; }
    virtual void setID(int id) { m_id = id; }
    virtual int getGold() const { return m_gold; }
    virtual void setGold(int gold) { m_gold = gold; }
    virtual int getFish() const { return m_fish; }
    virtual void setFish(int fish) { m_fish = fish; }
    virtual int getTargetNum() const { return m_targetNum; }
    virtual void setTargetNum(int target) { m_targetNum = target; }
    virtual TYPE getType() const { return m_type; }
    virtual void setType(TYPE type) { m_type = type; }
    virtual std::string getName() const { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    // A key of the game text table; its text holds one "%d".
    virtual std::string getDescription() const { return m_description; }
    virtual void setDescription(const std::string& description) { m_description = description; }

    // The stage sizes, "20,30,50"; empty text, no stages.
    void setVecIntStar(const char* text);
    const std::vector<int>& getVecIntStar() const { return m_stars; }

    // These ask the registry about this achievement.
    int getCurNum();
    bool isGetReward();
    bool getReward();

private:
    int m_id = 0;
    int m_gold = 0;
    int m_fish = 0;
    int m_targetNum = 0;
    TYPE m_type = Monsters;
    std::string m_name;
    std::string m_description;
    std::vector<int> m_stars;
};
