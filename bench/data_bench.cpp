// The data layer's costs: the save cipher (beside libcrypto's DES-ECB), one
// write of a full save, the start-up load of every table, and the content
// check (`vornpaw --check-content`: every table and the art they name).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "data/ContentChecker.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/StoreCipher.h"
#include "data/WriteIo.h"
#include "data/XMLData.h"
#include "engine/platform/FileUtils.h"

#if VORNPAW_HAVE_OPENSSL
#include <openssl/evp.h>
#include <openssl/provider.h>
#endif

namespace {

// Times the data layer from the cipher upwards: encryption and decryption, one key written into a
// full save, a reload of the tables and a content check. The text for the cipher runs comes from
// randomText, whose fixed seed gives the same characters (codes 32 to 121) for a given size, so
// runs can be compared. The save, load and check runs first call prepareFullSave, which fills a
// temporary folder once per process, and they then work through the shared GameConfig and GameData
// instances. What one benchmark changes in those is therefore still there for the next.
std::string randomText(size_t size) {
    std::mt19937 rng(1);
    std::string s(size, ' ');
    for (char& c : s) c = static_cast<char>(32 + rng() % 90);
    return s;
}

void BM_StoreCipherEncrypt(benchmark::State& state) {
    const std::string plain = randomText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        const StoreCipher cipher;  // the key schedule is part of every pass
        std::string hex = cipher.encryptToHex(plain);
        benchmark::DoNotOptimize(hex);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_StoreCipherEncrypt)->Arg(4096)->Arg(65536);

// The cipher is built before the loop, so its key schedule is not timed here. Each output is the
// next block's input, which makes the blocks run strictly one after another and keeps the compiler
// from dropping any. A pass covers 1024 blocks of 8 bytes, 8,192 bytes in all.
void BM_StoreCipherBlocksOnly(benchmark::State& state) {
    const StoreCipher cipher;
    uint64_t x = 0x0123456789abcdefull;
    for (auto _ : state) {
        for (int i = 0; i < 1024; ++i) x = cipher.encryptBlock(x);
        benchmark::DoNotOptimize(x);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 8);
}
BENCHMARK(BM_StoreCipherBlocksOnly);

void BM_StoreCipherDecrypt(benchmark::State& state) {
    const std::string hex = StoreCipher().encryptToHex(randomText(static_cast<size_t>(state.range(0))));
    std::string plain;
    for (auto _ : state) {
        const StoreCipher cipher;
        cipher.decryptFromHex(hex, plain);
        benchmark::DoNotOptimize(plain);
    }
    // Counts plain bytes, not the longer hex text, so the rate compares directly with the
    // encrypting run.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_StoreCipherDecrypt)->Arg(4096)->Arg(65536);

#if VORNPAW_HAVE_OPENSSL
// Encrypts the same text as BM_StoreCipherEncrypt but leaves the result binary, whereas that run's
// time also covers writing it out as hex.
void BM_LibcryptoDesEcb(benchmark::State& state) {
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    // Once a provider is loaded by hand, libcrypto no longer loads the default one by itself, so
    // it is asked for here as well.
    OSSL_PROVIDER* base = OSSL_PROVIDER_load(nullptr, "default");
    EVP_CIPHER* des = EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr);
    if (!legacy || !des) {
        state.SkipWithError("no DES-ECB in libcrypto (legacy provider missing)");
        return;
    }
    const std::string plain = randomText(static_cast<size_t>(state.range(0)));
    std::string out(plain.size() + 16, '\0');
    const unsigned char key[8] = {'K', 'T', 'R', 'A', 'P', 'M', 'Z', '7'};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        int n = 0, m = 0;
        // Setting the key inside the loop makes its schedule part of every pass, as in the
        // StoreCipher run.
        EVP_EncryptInit_ex2(ctx, des, key, nullptr, nullptr);
        // Without padding the input must be a whole number of 8-byte blocks, or the final call
        // fails; 4096 and 65536 both are.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(&out[0]), &n,
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
        EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(&out[0]) + n, &m);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(des);
    OSSL_PROVIDER_unload(legacy);
    if (base) OSSL_PROVIDER_unload(base);
}
BENCHMARK(BM_LibcryptoDesEcb)->Arg(4096)->Arg(65536);
#endif

// A save with every progress key set, as after some weeks of play.
std::string prepareFullSave() {
    // A non-empty folder name marks the save as built. The benchmark library calls a benchmark
    // function several times, and this keeps the later calls from repeating the set-up; they get
    // the save as earlier runs left it.
    static std::string folder;
    if (!folder.empty()) return folder;
    folder = (std::filesystem::temp_directory_path() / "vornpaw-data-bench/").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
    // Set before the first GameConfig call, so that the progress made below is saved in the
    // bench's own folder.
    engine::FileUtils::getInstance()->setWritablePath(folder);
    GameConfig* config = GameConfig::getInstance();
    config->loadAllData();
    config->changeAndSaveGoldNum(123456);
    config->changeAndSaveFishNum(789);
    config->addExp(5000);
    for (int sid = 1; sid <= 7; ++sid) config->addWeaponBySid(sid);
    config->wearWeapon(1);
    config->wearWeapon(3);
    config->wearWeapon(7);
    config->saveWeaponData();
    config->addCatSkinFragment(2);
    config->saveReGinerTime(1718000000, 1718000720);
    // Six stars of ten levels give 60 level records, each with a rating of 3.
    for (int star = 1; star <= 6; ++star)
        for (int level = 1; level <= 10; ++level) config->setLevelStar(TollgatePosition(star, level), 3);
    GameData* store = GameData::getInstance();
    for (const char* key : {SaveKeys::AchievementA, SaveKeys::AchievementB, SaveKeys::Pets,
                            SaveKeys::PendingLevelUpExp})
        store->setStringForKey(key, "12");
    store->setStringForKey(SaveKeys::AchievementCurrent, "3,5,7");
    store->setBoolForKey(SaveKeys::FirstLoginReward, true);
    for (int bag = 1; bag <= 6; ++bag)
        store->setStringForKey((std::string(SaveKeys::GiftBagPrefix) + std::to_string(bag)).c_str(), "1");
    return folder;
}

// fsync: 0 never, 1 always, 2 the default (only where the file system needs
// it). The folder is the system's temporary folder; TMPDIR=/dev/shm measures
// a memory file system.
void BM_SetStringForKeyFullSave(benchmark::State& state) {
    prepareFullSave();
    // Indexed by the benchmark's argument, so the order here must match the fsync codes 0, 1 and
    // 2.
    const WriteIo::DiskSync modes[] = {WriteIo::DiskSync::Never, WriteIo::DiskSync::Always,
                                       WriteIo::DiskSync::WhereNeeded};
    WriteIo::getInstance()->setDiskSync(modes[state.range(0)]);
    GameData* store = GameData::getInstance();
    // This overload of file_size throws if the file does not exist, so the save has to be on disk
    // by now.
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(GameData::getXMLFilePath()));
    int i = 0;
    state.counters["synced"] = WriteIo::getInstance()->syncsFor(GameData::getXMLFilePath()) ? 1 : 0;
    // The value goes 100, 102, up to 2098 and then starts over, so two passes in a row never store
    // the same text and no write could be skipped as unchanged.
    for (auto _ : state) store->setStringForKey(SaveKeys::Gold, std::to_string(100 + 2 * (i++ % 1000)));
    // The mode belongs to the shared WriteIo instance, so it is put back for the benchmarks that
    // follow.
    WriteIo::getInstance()->setDiskSync(WriteIo::DiskSync::WhereNeeded);
}
BENCHMARK(BM_SetStringForKeyFullSave)->ArgName("fsync")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadAllDataWarm(benchmark::State& state) {
    prepareFullSave();
    GameConfig* config = GameConfig::getInstance();
    for (auto _ : state) {
        // Resetting before each load lets every pass start from the same state instead of on top
        // of the last pass's tables. The time of the reset and of init is part of the result.
        config->resetForTesting();
        XMLData::getInstance()->init();
        config->loadAllData();
    }
}
BENCHMARK(BM_LoadAllDataWarm)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A check after the first: the pictures the layouts show are decoded once
// per process (the first check, as the command runs it, also pays for
// those; its time is the command's).
void BM_ContentCheckWarm(benchmark::State& state) {
    prepareFullSave();
    // A function-level static is initialised only on the first call, so the costly first check
    // runs once per process and outside the timed loop.
    static const bool warmed = [] {
        GameConfig::getInstance()->resetForTesting();
        return ContentChecker().check().empty();
    }();
    benchmark::DoNotOptimize(warmed);
    size_t problems = 0;
    for (auto _ : state) {
        GameConfig::getInstance()->resetForTesting();
        problems = ContentChecker().check().size();
    }
    state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_ContentCheckWarm)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
