package com.qelt.vornpaw;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

/** Calls into the game from threads of the host's own, as the app does. */
public class HostThreads {
    private static void runAndJoin(Runnable body) throws InterruptedException {
        Thread t = new Thread(body, "host");
        t.start();
        t.join();
    }

    public static void rewardMovieAdCB() throws InterruptedException {
        runAndJoin(NativeInvoke::rewardMovieAdCB);
    }

    public static void facebookloginCB(String id, String token) throws InterruptedException {
        runAndJoin(() -> NativeInvoke.facebookloginCB(id, token));
    }

    public static void setGameOnLine(boolean online) throws InterruptedException {
        runAndJoin(() -> NativeInvoke.setGameOnLine(online));
    }

    public static void initLocale(String language) throws InterruptedException {
        runAndJoin(() -> NativeInvoke.initLocale(language));
    }

    /** A ranking answer of `count` entries named "friend i" (ids "id-i", scores 1000 - i). */
    public static void efficiencyCB(boolean self, int count) throws InterruptedException {
        List<RankEntry> entries = new ArrayList<>();
        for (int i = 0; i < count; i++) entries.add(new RankEntry("friend " + i, "id-" + i, 1000 - i));
        runAndJoin(() -> NativeInvoke.efficiencyCB(self, entries));
    }

    /** A ranking answer of one entry. */
    public static void efficiencyOne(boolean self, String name, String id, int score) throws InterruptedException {
        List<RankEntry> entries = new ArrayList<>();
        entries.add(new RankEntry(name, id, score));
        runAndJoin(() -> NativeInvoke.efficiencyCB(self, entries));
    }

    /** A list whose second entry is null and whose third is no ranking entry. */
    public static void efficiencyOdd() throws InterruptedException {
        List<Object> entries = new ArrayList<>();
        entries.add(new RankEntry("first", "id-a", 5));
        entries.add(null);
        entries.add("not an entry");
        entries.add(new RankEntry("last", "id-b", 3));
        @SuppressWarnings("unchecked")
        List<RankEntry> raw = (List<RankEntry>) (List<?>) entries;
        runAndJoin(() -> NativeInvoke.efficiencyCB(false, raw));
    }

    private static final AtomicInteger ONLINE = new AtomicInteger(-1);

    /** Asks isGameOnline on a host thread; {@link #onlineAnswer} gives -1 until it answers. */
    public static Thread askOnline() {
        ONLINE.set(-1);
        Thread t = new Thread(() -> ONLINE.set(NativeInvoke.isGameOnline() ? 1 : 0), "host");
        t.start();
        return t;
    }

    public static int onlineAnswer() { return ONLINE.get(); }
}
