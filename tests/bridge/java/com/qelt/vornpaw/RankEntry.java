package com.qelt.vornpaw;

/** One entry of the ranking service's answer. */
public class RankEntry {
    private final String name;
    private final String id;
    private final int score;

    public RankEntry(String name, String id, int score) {
        this.name = name;
        this.id = id;
        this.score = score;
    }

    public String getName() { return name; }
    public String getId() { return id; }
    public int getScore() { return score; }
}
