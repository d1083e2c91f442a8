package com.qelt.vornpaw;

/**
 * Loads the game's library in a plain Java process, as the app does, and
 * calls entry points that need no running game. Prints one line per check and
 * exits with 1 when one fails.
 */
public class LoadCheck {
    public static void main(String[] args) {
        int failed = 0;
        int back = NativeInvoke.invokeBack();
        System.out.println("invokeBack " + back);
        if (back != 0) failed++;
        NativeInvoke.sendMovieAward(7, "\u732b");
        NativeInvoke.sendShareAward(8, "");
        NativeInvoke.sendMovieShare(9, null);
        NativeInvoke.setYoumengInfo();
        NativeInvoke.initVersion();
        // kept for a game that has not started; must not block or crash
        NativeInvoke.initLocale("en_US");
        NativeInvoke.rewardMovieAdCB();
        boolean online = NativeInvoke.isGameOnline();
        System.out.println("isGameOnline " + online);
        if (online) failed++;
        System.out.println(failed == 0 ? "load check: all answered" : "load check: a check went wrong");
        System.exit(failed == 0 ? 0 : 1);
    }
}
