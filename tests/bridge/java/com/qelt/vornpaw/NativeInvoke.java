package com.qelt.vornpaw;

import java.util.List;

/**
 * The game's native entry points, as the host declares them. Loading the
 * class loads the game's library: the file named by the system property
 * "vornpaw.library" when set, else "vornpaw" from the library path.
 */
public class NativeInvoke {
    static {
        String file = System.getProperty("vornpaw.library");
        if (file != null && !file.isEmpty()) {
            System.load(file);
        } else {
            System.loadLibrary("vornpaw");
        }
    }

    public static native void rewardMovieAdCB();
    public static native void efficiencyCB(boolean self, List<RankEntry> entries);
    public static native void facebookloginCB(String userId, String token);
    public static native boolean isGameOnline();
    public static native void setGameOnLine(boolean online);
    public static native void initLocale(String language);
    public static native void sendMovieAward(int code, String message);
    public static native void sendShareAward(int code, String message);
    public static native void sendMovieShare(int code, String message);
    public static native int invokeBack();
    public static native void setYoumengInfo();
    public static native void initVersion();
}
