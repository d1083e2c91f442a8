package com.qelt.vornpaw;

import java.util.ArrayList;
import java.util.List;

/**
 * The host class the game calls, as the tests play it: every method records
 * its name, its JNI signature and its arguments, and answers with what the
 * test set. getInstance() gives null while {@link #present} is false, as a
 * host that is not ready does.
 */
public class DataCalculate {
    private static final DataCalculate INSTANCE = new DataCalculate();
    private static final List<String> CALLS = new ArrayList<>();

    public static volatile boolean present = true;
    public static volatile String shareContent = "";

    public static DataCalculate getInstance() {
        record("getInstance ()Lcom/qelt/vornpaw/DataCalculate;");
        return present ? INSTANCE : null;
    }

    static void record(String call) {
        synchronized (CALLS) {
            CALLS.add(call);
        }
    }

    /** The calls so far, oldest first, and forgets them. */
    public static String[] takeCalls() {
        synchronized (CALLS) {
            String[] out = CALLS.toArray(new String[0]);
            CALLS.clear();
            return out;
        }
    }

    public void showAd() { record("showAd ()V"); }
    public void login(String platform) { record("login (Ljava/lang/String;)V " + platform); }
    public void showMovieAd() { record("showMovieAd ()V"); }
    public void gameRate() { record("gameRate ()V"); }
    public String getShareContent() {
        record("getShareContent ()Ljava/lang/String;");
        return shareContent;
    }
    public void initPlatform() { record("initPlatform ()V"); }
    public void uploadEfficiency(int score) { record("uploadEfficiency (I)V " + score); }
    public void querySelfEfficiency() { record("querySelfEfficiency ()V"); }
    public void queryGlobalEfficiency() { record("queryGlobalEfficiency ()V"); }
    public void shareCompleteLevel() { record("shareCompleteLevel ()V"); }
    public void invite() { record("invite ()V"); }
    public void share(String platform) { record("share (Ljava/lang/String;)V " + platform); }
}
