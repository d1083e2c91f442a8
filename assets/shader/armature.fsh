// Hit flash for armature displays: the texel is drawn, then pulled toward
// factorX.rgb by factorX.a (the role flashes red with (1, 0, 0, 0.6)).
// tint: factorX
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 factorX;

void main() {
    vec4 texel = v_fragmentColor * texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(mix(texel.rgb, factorX.rgb * texel.a, factorX.a), texel.a);
}
