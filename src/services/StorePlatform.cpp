/*
 * Picks the platform object by whether a Java VM is present at run time, and hands it to
 * StoreData, which owns it from then on.
 */
#include "services/StorePlatform.h"

#include "services/StoreData.h"
#include "services/StoreData_Desktop.h"
#if ENGINE_HAS_JNI
#include "engine/jni/JniHelper.h"
#include "services/StoreData_Android.h"
#endif

StoreData* StorePlatform::create() {
#if ENGINE_HAS_JNI
    if (engine::JniHelper::getJavaVM()) return new StoreData_Android();
#endif
    return new StoreData_Desktop();
}

StoreData* StorePlatform::install() {
    if (!StoreData::hasInstance()) StoreData::setInstance(create());
    return StoreData::getInstance();
}
