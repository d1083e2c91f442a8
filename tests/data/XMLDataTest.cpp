/*
 * Runs the game's data tables through XMLData and checks the rows it hands out. The first two
 * tests look up fixture rows by id and probe level caps, short value lists and missing ids. The
 * last two load again over data already present, once through init and once from broken text, to
 * fix what happens to old pointers and to the row counts.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"

namespace {

// gtest builds a new fixture object for each test, so the pointer is fetched anew each time, after
// the base set-up and useFixtures have run. The tests never delete it.
class XMLDataTest : public datatest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        useFixtures();
        data = XMLData::getInstance();
    }
    XMLData* data = nullptr;
};

TEST_F(XMLDataTest, Weapons) {
    EXPECT_EQ(3, data->getWeaponAllNum());  // the sid-0 row counts
    WeaponData* maxima = data->getWeaponData(0);
    ASSERT_NE(nullptr, maxima);
    EXPECT_EQ(5, maxima->getBulletNum());
    EXPECT_FLOAT_EQ(0.5f, maxima->getAtkSpeed());
    EXPECT_EQ(60, maxima->getAtkPower());

    WeaponData* gun = data->getWeaponData(1);
    ASSERT_NE(nullptr, gun);
    EXPECT_EQ("gun", gun->getName());  // a repeated sid keeps the first row
    EXPECT_FLOAT_EQ(100.f, gun->getPrice());  // read as an integer
    EXPECT_EQ(1, gun->getBulletNum());
    EXPECT_EQ(0.f, gun->getAddtional());
    EXPECT_FALSE(gun->isHaveAddtion());
    gun->setCurLv(0);
    EXPECT_EQ(100, gun->getUpNeedGood());  // the first price at level 0; decimals truncated
    gun->upLv(5);  // maxLv 3
    EXPECT_EQ(3, gun->getCurLv());
    EXPECT_EQ(3, gun->getBulletNum());
    EXPECT_FLOAT_EQ(0.1f, gun->getAtkSpeed());
    EXPECT_EQ(15, gun->getAtkPower());
    EXPECT_EQ(300, gun->getUpNeedGood());
    // Zero and negative steps leave the level alone; upLv cannot be used to go down.
    gun->upLv(0);
    gun->upLv(-2);
    EXPECT_EQ(3, gun->getCurLv());
    // From level 3 the plain sum would not fit in a 32-bit int, so the cap has to hold without
    // overflowing first.
    gun->upLv(2147483647);
    EXPECT_EQ(3, gun->getCurLv());

    WeaponData* spread = data->getWeaponData(2);
    ASSERT_NE(nullptr, spread);
    spread->setCurLv(0);
    spread->upLv(3);
    EXPECT_EQ(0, spread->getBulletNumByLv(3));  // two values only
    EXPECT_EQ(0, spread->getBulletNum());
    EXPECT_FLOAT_EQ(0.f, spread->getAddtional());
    EXPECT_FLOAT_EQ(2.f, spread->getAddtionalByLv(2));
    // level 1: b 2, a 4, s 0.5 -> 2*4 / (2*0.5 + 1) = 4; bullet type 3 triples, refire 2 doubles
    EXPECT_FLOAT_EQ(24.f, spread->getSecondAtkPowerByLv(0));
    EXPECT_FLOAT_EQ(0.f, maxima->getSecondAtkPowerByLv(1));  // no timings: no division by zero
    EXPECT_EQ(nullptr, data->getWeaponData(9));
}

TEST_F(XMLDataTest, StarsSkinsShopAndSignIn) {
    ASSERT_EQ(3, data->getStarAllNum());
    StarData* one = data->getStarData(1);
    EXPECT_EQ(3, one->getStarMapAllNum());
    EXPECT_EQ("b", one->getMapByIndex(1));
    // An index past the end gives an empty string, not an error.
    EXPECT_EQ("", one->getMapByIndex(7));
    EXPECT_FLOAT_EQ(0.25f, one->getAnchorY());
    EXPECT_EQ(8, one->getStageAllNum());
    EXPECT_EQ(3, data->getStarData(2)->getStarMapAllNum());
    // An empty entry in the middle of the list keeps its place and still counts towards the three
    // maps.
    EXPECT_EQ("", data->getStarData(2)->getMapByIndex(1));
    EXPECT_EQ(0, data->getStarData(3)->getStarMapAllNum());

    CatSkin* skin = data->getCatSkin(2);
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ("f2.png", skin->getFragmentStyle());
    EXPECT_EQ(12, skin->getDescId());
    // Five fragments are added but the count stops at 3, and the skin is then complete.
    for (int i = 0; i < 5; ++i) skin->addFragment();
    EXPECT_EQ(3, skin->getCurFragmentNum());
    EXPECT_TRUE(skin->checkComplete());

    ShopPropData* fish = data->getShopPropData(1);
    ASSERT_NE(nullptr, fish);
    // Shop prices keep their fraction, unlike the weapon price above.
    EXPECT_FLOAT_EQ(2.5f, fish->getPrice());
    EXPECT_EQ(3, fish->getAddType());
    EXPECT_EQ(501, fish->getNameTextId());

    EXPECT_EQ(2, data->getSignAllDay());
    EXPECT_TRUE(data->getSignReward(2).isdouble);
    EXPECT_EQ(3, data->getSignReward(2).type);
    // Only two days exist, so day 9 yields a blank reward; callers get no other sign that the day
    // is unknown.
    const SignReward none = data->getSignReward(9);
    EXPECT_FALSE(none.isdouble);
    EXPECT_EQ(0, none.day + none.type + none.num);
}

TEST_F(XMLDataTest, ReloadingKeepsOldRowsAlive) {
    WeaponData* before = data->getWeaponData(1);
    data->init();
    // the progress may still hold the old pointer: it must stay valid
    EXPECT_EQ("gun", before->getName());
}

TEST_F(XMLDataTest, MalformedTablesGiveEmptyMaps) {
    // The fixture had filled this table, so a count of 0 shows that a failed parse also drops the
    // earlier rows.
    data->loadWeaponsFromText("<w><sample sid='1'");
    EXPECT_EQ(0, data->getWeaponAllNum());
    data->loadStarsFromText("");
    EXPECT_EQ(0, data->getStarAllNum());
    // This text is well-formed but its numbers are not: sid 'x' reads as 0, so the row is stored
    // under 0 instead of being skipped, and 'many' becomes 0 as well.
    data->loadCatSkinsFromText("<c><sample sid='x' needNum='many'/></c>");
    ASSERT_NE(nullptr, data->getCatSkin(0));
    EXPECT_EQ(0, data->getCatSkin(0)->getNeedFragmentNum());
}

}  // namespace
